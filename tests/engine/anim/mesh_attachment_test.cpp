// Mesh attachments and atlas regions of skeleton files: what a file gives, how a posed mesh
// follows its bone, bad meshes refused with their place, and per-skeleton copies.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/anim/skeleton.h"
#include "engine/anim/skeleton_animation.h"
#include "engine/core/scene_object.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/renderer.h"
#include "engine/render/texture.h"
#include "tests/engine/anim/anim_fixture.h"

namespace engine::anim_test {
namespace {

void expectNear(const Vector2& got, const Vector2& want, const std::string& what, float tolerance = 1e-4f) {
  EXPECT_NEAR(got.x, want.x, tolerance) << what;
  EXPECT_NEAR(got.y, want.y, tolerance) << what;
}

class MeshAttachmentTest : public AnimFixture {
 protected:
  void SetUp() override {
    AnimFixture::SetUp();
    data = content::Resources::Load<SkeletonData>("anim/mesh.skeleton");
    ASSERT_NE(data, nullptr) << (log.lines().empty() ? "" : log.lines().back().text);
    spine = world.createObject("Banner")->addComponent<SkeletonAnimation>();
    spine->setSkeletonDataAsset(data);
    ASSERT_TRUE(spine->Initialize());
  }
  MeshAttachment* meshIn(const char* skin, const char* name) const {
    Skin* s = data->FindSkin(skin);
    return s ? dynamic_cast<MeshAttachment*>(s->GetAttachment(data->FindSlotIndex("cape"), name)) : nullptr;
  }
  std::vector<Vector2> capeWorld() const {
    std::vector<Vector2> out;
    Slot* cape = spine->skeleton()->FindSlot("cape");
    if (auto* m = dynamic_cast<MeshAttachment*>(cape->attachment())) m->computeWorldVertices(*cape->bone(), out);
    return out;
  }

  std::shared_ptr<SkeletonData> data;
  SkeletonAnimation* spine = nullptr;
};

TEST_F(MeshAttachmentTest, TheFileGivesMeshesOnRegionsOfItsOnePage) {
  ASSERT_EQ(data->pages().size(), 1u);
  const AtlasPage& page = *data->pages()[0];
  EXPECT_EQ(page.texture, data->texture());
  EXPECT_EQ(page.width, 64);
  EXPECT_EQ(page.height, 32);
  ASSERT_NE(page.material, nullptr);
  EXPECT_EQ(page.material->shader()->name(), "Sprites/Default");
  EXPECT_EQ(page.material->mainTexture(), data->texture());

  MeshAttachment* cape = meshIn("default", "cape");
  ASSERT_NE(cape, nullptr);
  EXPECT_EQ(cape->region.get(), data->FindRegion("body"));
  EXPECT_EQ(cape->region->page.get(), &page);
  EXPECT_EQ(cape->triangles, (std::vector<int>{0, 1, 2, 0, 2, 3}));
  EXPECT_EQ(cape->hullLength, 4);
  EXPECT_FLOAT_EQ(cape->width, 16.0f);  // the region's 32 pixels at the file's scale
  ASSERT_EQ(cape->vertexCount(), 4);
  expectNear(cape->vertices[2], Vector2(10, 5), "vertex at the file's scale");
  // The body region is the page's left half: its top edge at v 1, its bottom at v 0.
  const Vector2 uvs[4] = {{0, 0}, {0.5f, 0}, {0.5f, 1}, {0, 1}};
  ASSERT_EQ(cape->uvs.size(), 4u);
  for (int i = 0; i < 4; ++i) expectNear(cape->uvs[i], uvs[i], "cape uv " + std::to_string(i), 1e-6f);

  // A rotated region: the image's 16 x 32 lies on the page as 32 across and 16 down, a quarter
  // turn clockwise, so the image's top left corner is the window's top right.
  const AtlasRegion* flagRegion = data->FindRegion("flag");
  ASSERT_NE(flagRegion, nullptr);
  EXPECT_TRUE(flagRegion->rotate);
  EXPECT_FLOAT_EQ(flagRegion->u, 0.5f);
  EXPECT_FLOAT_EQ(flagRegion->u2, 1.0f);
  EXPECT_FLOAT_EQ(flagRegion->v, 0.5f);
  EXPECT_FLOAT_EQ(flagRegion->v2, 0.0f);
  MeshAttachment* flag = meshIn("default", "flag");
  ASSERT_NE(flag, nullptr);
  EXPECT_EQ(flag->hullLength, 3);  // all of them by default
  ASSERT_EQ(flag->uvs.size(), 3u);
  expectNear(flag->uvs[0], Vector2(1, 0.5f), "image top left", 1e-6f);
  expectNear(flag->uvs[1], Vector2(1, 0), "image top right", 1e-6f);
  expectNear(flag->uvs[2], Vector2(0.5f, 0.5f), "image bottom left", 1e-6f);

  // updateUVs maps into whatever region the mesh has now.
  auto whole = std::make_shared<AtlasRegion>("whole");
  flag->region = whole;
  flag->updateUVs();
  expectNear(flag->uvs[0], Vector2(0, 1), "whole texture, top left", 1e-6f);
  expectNear(flag->uvs[2], Vector2(0, 0), "whole texture, bottom left", 1e-6f);
}

TEST_F(MeshAttachmentTest, APosedMeshFollowsItsBone) {
  // The arm sits at (5, 0) turned a quarter: local (x, y) lies at (5 - y, x).
  std::vector<Vector2> w = capeWorld();
  ASSERT_EQ(w.size(), 4u);
  const Vector2 setup[4] = {{5, 0}, {5, 10}, {0, 10}, {0, 0}};
  for (int i = 0; i < 4; ++i) expectNear(w[i], setup[i], "setup " + std::to_string(i));

  // Turned back and moved by the animation: at (7, 3), unturned.
  spine->state()->SetAnimation(0, "wave", false);
  spine->Update(0.45f);
  w = capeWorld();
  ASSERT_EQ(w.size(), 4u);
  const Vector2 posed[4] = {{7, 3}, {17, 3}, {17, 8}, {7, 8}};
  for (int i = 0; i < 4; ++i) expectNear(w[i], posed[i], "posed " + std::to_string(i));

  // The built mesh holds the same vertices in slot order, after the body's quad, with the
  // colour slot x attachment, all in one run of the page's material.
  spine->LateUpdate();
  const SkeletonMesh& m = spine->mesh();
  ASSERT_EQ(m.vertices.size(), 12u);
  for (int i = 0; i < 4; ++i) expectNear(Vector2(m.vertices[4 + i].x, m.vertices[4 + i].y), posed[i], "mesh vertex");
  EXPECT_EQ(m.triangles, (std::vector<int>{0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7, 8, 9, 10, 8, 10, 11}));
  EXPECT_EQ(m.colors[5], Color(1, 0.5f, 1, 0.5f));
  ASSERT_EQ(m.batches.size(), 1u);
  EXPECT_EQ(m.batches[0].material, data->pages()[0]->material);
  EXPECT_EQ(m.batches[0].count, 18);
  EXPECT_EQ(spine->drawMesh()->subMeshCount(), 1);

  // The attachment keys switch between meshes and regions alike.
  spine->Update(0.15f);  // 0.6: the head region "patch", 2.5 along the bone
  spine->LateUpdate();
  EXPECT_EQ(spine->skeleton()->FindSlot("cape")->attachment()->name(), "patch");
  ASSERT_EQ(spine->mesh().vertices.size(), 12u);
  expectNear(Vector2(spine->mesh().vertices[4].x, spine->mesh().vertices[4].y), Vector2(5.5f, -1), "patch corner");
  spine->Update(0.2f);  // 0.8: the triangle "flag"
  spine->LateUpdate();
  EXPECT_EQ(spine->skeleton()->FindSlot("cape")->attachment()->name(), "flag");
  ASSERT_EQ(spine->mesh().vertices.size(), 11u);
  expectNear(Vector2(spine->mesh().vertices[6].x, spine->mesh().vertices[6].y), Vector2(7, 13), "flag tip");
  EXPECT_EQ(spine->mesh().triangles.size(), 15u);
}

TEST_F(MeshAttachmentTest, SkinsNameMeshAttachmentsLikeRegionOnes) {
  Skeleton* sk = spine->skeleton();
  ASSERT_TRUE(sk->SetSkin("pennant"));
  auto* pennant = dynamic_cast<MeshAttachment*>(sk->FindSlot("cape")->attachment());
  ASSERT_NE(pennant, nullptr);
  EXPECT_EQ(pennant, meshIn("pennant", "cape"));
  EXPECT_EQ(pennant->regionName, "head");
  // Attachments the skin lacks come from the default skin, meshes too.
  EXPECT_TRUE(sk->SetAttachment("cape", "flag"));
  EXPECT_EQ(sk->FindSlot("cape")->attachment(), meshIn("default", "flag"));
}

TEST_F(MeshAttachmentTest, BadMeshesAreRefusedWithTheirPlace) {
  auto texture = std::make_shared<Texture2D>(64, 32);
  const std::string head = R"({"regions": {"r": {"x": 0, "y": 0, "width": 16, "height": 16}},
      "bones": [{"name": "b"}], "slots": [{"name": "s", "bone": "b"}], "skins": {"default": {"s": {"m": )";
  const std::string tail = "}}}}";
  const std::string tri = R"("type": "mesh", "region": "r", "vertices": [0, 0, 1, 0, 0, 1], "uvs": [0, 0, 1, 0, 0, 1])";
  struct Case {
    std::string mesh;
    const char* expected;
  };
  const Case cases[] = {
      {"{" + tri + R"(, "triangles": [0, 1, 3]})", "skins.default.s.m.triangles[2]: vertex index 3 is out of range (0 to 2)"},
      {"{" + tri + R"(, "triangles": [0, -1, 2]})", "skins.default.s.m.triangles[1]: vertex index -1 is out of range"},
      {"{" + tri + R"(, "triangles": [0, 18446744073709551615, 2]})", "triangles[1]: vertex index 18446744073709551615 is out of range"},
      {"{" + tri + R"(, "triangles": [0, 1.5, 2]})", "skins.default.s.m.triangles[1]: expected a vertex index"},
      {"{" + tri + R"(, "triangles": [0, 1, 2, 0]})", "skins.default.s.m.triangles: expected vertex index triples (at least one), got 4"},
      {"{" + tri + R"(, "triangles": []})", "skins.default.s.m.triangles: expected vertex index triples (at least one), got 0"},
      {"{" + tri + "}", "skins.default.s.m.triangles: missing"},
      {"{" + tri + R"(, "triangles": "0 1 2"})", "skins.default.s.m.triangles: expected an array"},
      {R"({"type": "mesh", "region": "r", "vertices": [0, 0, 1, 0, 0], "uvs": [0, 0, 1, 0, 0, 1], "triangles": [0, 1, 2]})",
       "skins.default.s.m.vertices: expected x, y pairs: an even count of numbers, got 5"},
      {R"({"type": "mesh", "region": "r", "vertices": [0, 0, 1, 0], "uvs": [0, 0, 1, 0], "triangles": [0, 1, 1]})",
       "skins.default.s.m.vertices: a mesh needs at least 3 vertices, got 2"},
      {R"({"type": "mesh", "region": "r", "vertices": [0, 0, 1, "a", 0, 1], "uvs": [0, 0, 1, 0, 0, 1], "triangles": [0, 1, 2]})",
       "skins.default.s.m.vertices[3]: expected a number"},
      {R"({"type": "mesh", "region": "r", "vertices": [0, 0, 1, 0, 0, 1], "uvs": [0, 0, 1, 0], "triangles": [0, 1, 2]})",
       "skins.default.s.m.uvs: expected one u, v pair per vertex: 6 numbers, got 4"},
      {R"({"type": "mesh", "region": "r", "vertices": [0, 0, 1, 0, 0, 1], "uvs": [0, 0, 1.5, 0, 0, 1], "triangles": [0, 1, 2]})",
       "skins.default.s.m.uvs[2]: texture coordinates lie across the region, from 0 to 1"},
      {R"({"type": "mesh", "region": "r", "vertices": [0, 0, 1, 0, 0, 1], "triangles": [0, 1, 2]})", "skins.default.s.m.uvs: missing"},
      {"{" + tri + R"(, "triangles": [0, 1, 2], "hull": 4})", "skins.default.s.m.hull: the outline counts 3 to 3 vertices, got 4"},
      {"{" + tri + R"(, "triangles": [0, 1, 2], "hull": 2})", "skins.default.s.m.hull: the outline counts 3 to 3 vertices, got 2"},
      {"{" + tri + R"(, "triangles": [0, 1, 2], "x": 4})", "skins.default.s.m.x: unknown key"},
      {R"({"type": "mesh", "region": "q", "vertices": [0, 0, 1, 0, 0, 1], "uvs": [0, 0, 1, 0, 0, 1], "triangles": [0, 1, 2]})",
       "skins.default.s.m.region: no region named 'q'"},
      {R"({"type": "path"})", "skins.default.s.m.type: expected \"region\" or \"mesh\", got \"path\""},
      {R"({"type": 3})", "skins.default.s.m.type: expected a string"},
  };
  for (const Case& c : cases) {
    std::string error;
    const std::string text = head + c.mesh + tail;
    EXPECT_EQ(SkeletonData::fromJsonText(text, "bad.skeleton", &error, texture), nullptr) << c.mesh;
    EXPECT_NE(error.find(c.expected), std::string::npos) << c.mesh << "\n  got: " << error;
  }
  // A rotated region must fit the page turned: 16 x 40 fits unturned but not as 40 across.
  std::string error;
  EXPECT_EQ(SkeletonData::fromJsonText(
                R"({"regions": {"r": {"x": 32, "y": 0, "width": 16, "height": 40, "rotate": true}}, "bones": [{"name": "b"}]})",
                "bad.skeleton", &error, texture),
            nullptr);
  EXPECT_NE(error.find("regions.r: the region lies outside the 64x32 page"), std::string::npos) << error;
  // The well-formed triangle loads.
  EXPECT_NE(SkeletonData::fromJsonText(head + "{" + tri + R"(, "triangles": [0, 1, 2]})" + tail, "good.skeleton", &error,
                                       texture),
            nullptr)
      << error;
}

TEST_F(MeshAttachmentTest, AnOwnCopyChangesOneSkeletonAndNotTheOthersOfItsData) {
  Skeleton other(data);
  Skeleton* sk = spine->skeleton();
  Slot* cape = sk->FindSlot("cape");
  const std::shared_ptr<Attachment> shared = cape->sharedAttachment();
  std::shared_ptr<Attachment> own = sk->ownAttachment(shared);
  ASSERT_NE(own, nullptr);
  EXPECT_NE(own, shared);
  EXPECT_EQ(cape->attachment(), own.get());  // the slot shows the copy at once
  EXPECT_TRUE(sk->ownsAttachment(own.get()));
  EXPECT_EQ(sk->ownAttachment(own), own);     // already its own
  EXPECT_EQ(sk->ownAttachment(shared), own);  // one copy per shared attachment
  auto* mesh = dynamic_cast<MeshAttachment*>(own.get());
  ASSERT_NE(mesh, nullptr);
  EXPECT_EQ(mesh->triangles, meshIn("default", "cape")->triangles);
  mesh->color = Color(0, 0, 1, 1);

  EXPECT_EQ(other.FindSlot("cape")->attachment(), shared.get());
  EXPECT_EQ(shared->color, Color(1, 0.5f, 1, 1));
  // Lookups by name give the copy: setup pose, attachment keys, skin changes.
  sk->SetSlotsToSetupPose();
  EXPECT_EQ(cape->attachment(), own.get());
  spine->state()->SetAnimation(0, "wave", false);
  spine->Update(0.8f);
  EXPECT_EQ(cape->attachment()->name(), "flag");
  spine->state()->ClearTracks();
  spine->Update(0);
  EXPECT_EQ(cape->attachment(), own.get());
  EXPECT_EQ(sk->GetAttachment(1, "cape"), own.get());
  EXPECT_EQ(other.GetAttachment(1, "cape"), shared.get());
}

}  // namespace
}  // namespace engine::anim_test
