-- UINode from Lua: flags (keys/values), listener strings, temp_keys, dependent nodes, and its
-- list fields.
package.path = "../common/?.lua;" .. package.path
local T = require("testlib")

local function sceneNode(name) return engine.SceneObject.Find(name):GetComponent("UINode") end

local made = {}
-- A node made by the script with the given parallel lists.
local function freshNode(keys, values, listeners, temps)
  local object = engine.SceneObject.New("uinode_" .. (#made + 1))
  made[#made + 1] = object
  local node = object:AddComponent("UINode")
  node.keys = keys or {}
  node.values = values or {}
  node.listenerValues = listeners or {}
  node.temp_keys = temps or {}
  return node
end

local function toTable(list)
  local out = {}
  for i = 0, list.Count - 1 do out[#out + 1] = list[i] end
  return out
end

T.test("the scene data fills UIName, keys, values, listenerValues and temp_keys", function()
  local node = sceneNode("ShopNode")
  T.eq(node.UIName, "Shop", "UIName")
  T.seq(toTable(node.keys), { "k1", "k2", "k3" }, "keys")
  T.seq(toTable(node.values), { false, true, false }, "values")
  T.seq(toTable(node.listenerValues), { "+a+b+c", "", "+x++y" }, "listenerValues")
  T.seq(toTable(node.temp_keys), { "Game.UI.Temp" }, "temp_keys")
  local other = sceneNode("OtherNode")
  T.eq(other.UIName, "Other", "UIName of the other node")
  T.eq(other.keys.Count, 0, "keys of a node without them in the scene data")
  T.eq(other.depObjs.Count, 0, "depObjs of a node without them")
end)

T.test("GetValue returns found and the value; a missing key gives false, false", function()
  local node = sceneNode("ShopNode")
  local n = select("#", node:GetValue("nope"))
  T.eq(n, 2, "results of GetValue (the out-parameter comes after the result)")
  local found, value = node:GetValue("nope")
  T.eq(found, false, "found for a missing key")
  T.eq(value, false, "value for a missing key")
  found, value = node:GetValue("k2")
  T.eq(found, true, "found k2")
  T.eq(value, true, "value of k2")
  found, value = node:GetValue("k1")
  T.eq(found, true, "found k1")
  T.eq(value, false, "value of k1")
  found, value = freshNode():GetValue("anything")
  T.eq(found, false, "found on an empty node")
  T.eq(value, false, "value on an empty node")
end)

T.test("SetValue sets the first matching key or appends the key and its value", function()
  local node = freshNode({ "a", "b", "a" }, { false, false, false }, { "", "" })
  node:SetValue("a", true)
  T.seq(toTable(node.values), { true, false, false }, "values after setting the first 'a'")
  node:SetValue("b", true)
  node:SetValue("b", false)
  T.seq(toTable(node.values), { true, false, false }, "values after setting b twice")
  node:SetValue("c", true)
  T.seq(toTable(node.keys), { "a", "b", "a", "c" }, "keys after setting a new key")
  T.seq(toTable(node.values), { true, false, false, true }, "values after setting a new key")
  T.eq(node.listenerValues.Count, 2, "listenerValues do not grow")
  local found, value = node:GetValue("c")
  T.check(found and value, "GetValue of the new key")
end)

T.test("RemoveKeyValue removes the first matching key and its value, not the listeners", function()
  local node = freshNode({ "a", "b", "c", "b" }, { true, false, true, true }, { "+1", "+2", "+3", "+4" })
  node:RemoveKeyValue("b", true)  -- the value argument is not used
  T.seq(toTable(node.keys), { "a", "c", "b" }, "keys after removing b")
  T.seq(toTable(node.values), { true, true, true }, "values after removing b")
  T.seq(toTable(node.listenerValues), { "+1", "+2", "+3", "+4" }, "listenerValues unchanged")
  node:RemoveKeyValue("missing", false)
  T.seq(toTable(node.keys), { "a", "c", "b" }, "keys after removing a missing key")
  local found = node:GetValue("b")
  T.eq(found, true, "the second b is still there")
  node:RemoveKeyValue("b", false)
  found = node:GetValue("b")
  T.eq(found, false, "both b removed")
end)

T.test("GetValueIsSelect is true when any value is true", function()
  T.eq(freshNode():GetValueIsSelect(), false, "empty node")
  local node = freshNode({ "a", "b" }, { false, false })
  T.eq(node:GetValueIsSelect(), false, "all false")
  node:SetValue("b", true)
  T.eq(node:GetValueIsSelect(), true, "one true")
  node:SetValue("b", false)
  T.eq(node:GetValueIsSelect(), false, "all false again")
  T.eq(sceneNode("OtherNode"):GetValueIsSelect(), false, "scene node without values")
end)

T.test("HasType: a key's value, else whether temp_keys holds the full name", function()
  local node = freshNode({ "Game.UI.Shop", "Game.UI.Bag" }, { true, false }, {}, { "Game.UI.Temp", "Game.UI.Bag" })
  T.eq(node:HasType("Game.UI.Shop"), true, "a key with value true")
  T.eq(node:HasType("Game.UI.Bag"), false, "a key with value false wins over temp_keys")
  T.eq(node:HasType("Game.UI.Temp"), true, "in temp_keys only")
  T.eq(node:HasType("Game.UI.None"), false, "neither")
  node.temp_keys:Add("Game.UI.None")
  T.eq(node:HasType("Game.UI.None"), true, "after adding to temp_keys")
  node.temp_keys:Clear()
  T.eq(node:HasType("Game.UI.None"), false, "after clearing temp_keys")
  T.eq(node:HasType("Game.UI.Shop"), true, "a key still counts")
  T.eq(sceneNode("ShopNode"):HasType("Game.UI.Temp"), true, "temp_keys from the scene data")
end)

T.test("SetListenerValue removes and adds listener names in the '+' string", function()
  local node = freshNode({ "k1", "k2" }, { false, false }, { "+a+b+c", "x+y" })
  T.eq(node:SetListenerValue("k1", "b", false), true, "removing b")
  T.eq(node.listenerValues[0], "+a+c", "after removing b")
  T.eq(node:SetListenerValue("k1", "a", true), true, "adding a again")
  T.eq(node.listenerValues[0], "+a+c", "after adding a again")
  T.eq(node:SetListenerValue("k1", "d", true), true, "adding d")
  T.eq(node.listenerValues[0], "+a+c+d", "after adding d")
  T.eq(node:SetListenerValue("k1", "zz", false), true, "removing a listener that is not there")
  T.eq(node.listenerValues[0], "+a+c+d", "after removing a listener that is not there")
  T.eq(node:SetListenerValue("k1", "a", false), true, "removing a")
  T.eq(node.listenerValues[0], "+c+d", "after removing a: the leading '+' stays")
  -- A string without a leading '+'.
  T.eq(node:SetListenerValue("k2", "x", false), true, "removing x")
  T.eq(node.listenerValues[1], "y", "after removing x from 'x+y'")
  -- A missing key: false, nothing changes.
  T.eq(node:SetListenerValue("missing", "a", true), false, "on a missing key")
  T.eq(node:SetListenerValue("missing", "a", false), false, "removing on a missing key")
  T.seq(toTable(node.listenerValues), { "+c+d", "y" }, "listenerValues after the missing-key calls")
  -- The scene's node: "+a+b+c" for k1.
  local shop = sceneNode("ShopNode")
  shop:SetListenerValue("k1", "b", false)
  T.eq(shop.listenerValues[0], "+a+c", "scene node after removing b")
  shop:SetListenerValue("k1", "a", true)
  T.eq(shop.listenerValues[0], "+a+c", "scene node after adding a again")
  shop:SetListenerValue("k1", "b", true)
  T.eq(shop.listenerValues[0], "+a+c+b", "scene node after adding b back")
end)

T.test("GetListenerValue tells whether a key's string holds a listener", function()
  local node = freshNode({ "k1", "k2" }, { false, false }, { "+a+b+c", "" })
  local n = select("#", node:GetListenerValue("k1", "a"))
  T.eq(n, 2, "results (found, then the out-parameter)")
  local found, value = node:GetListenerValue("k1", "b")
  T.eq(found, true, "found for k1/b")
  T.eq(value, true, "k1 holds b")
  found, value = node:GetListenerValue("k1", "d")
  T.eq(found, true, "found for k1/d")
  T.eq(value, false, "k1 does not hold d")
  found, value = node:GetListenerValue("k2", "a")
  T.eq(found, true, "found for k2 with an empty string")
  T.eq(value, false, "an empty string holds nothing")
  found, value = node:GetListenerValue("missing", "a")
  T.eq(found, false, "found for a missing key")
  T.eq(value, false, "value for a missing key")
end)

T.test("GetListenerList returns the non-empty parts as a list", function()
  local node = sceneNode("OtherNode")
  node.keys = { "k1", "k2", "k3" }
  node.values = { false, false, false }
  node.listenerValues = { "+a+b+c", "", "+x++y" }
  local list = node:GetListenerList(0)
  T.eq(list.Count, 3, "Count for '+a+b+c'")
  T.seq(toTable(list), { "a", "b", "c" }, "parts of '+a+b+c'")
  T.eq(list[0], "a", "0-based indexing")
  T.eq(node:GetListenerList(1).Count, 0, "parts of ''")
  T.seq(toTable(node:GetListenerList(2)), { "x", "y" }, "parts of '+x++y'")
  node:SetListenerValue("k1", "b", false)
  T.seq(toTable(node:GetListenerList(0)), { "a", "c" }, "after removing b")
  T.seq(toTable(sceneNode("ShopNode"):GetListenerList(2)), { "x", "y" }, "the scene node's third key")
end)

T.test("keys, values, listenerValues and temp_keys are lists with Count, Add and 0-based indexing", function()
  local node = freshNode()
  local keys = node.keys
  T.eq(keys.Count, 0, "Count of empty keys")
  keys:Add("first")
  keys:Add("second")
  T.eq(keys.Count, 2, "Count after two Add")
  T.eq(#keys, 2, "the length operator")
  T.eq(keys[0], "first", "keys[0]")
  T.eq(keys[1], "second", "keys[1]")
  T.eq(node.keys.Count, 2, "the list is the component's: a new read sees the Add")
  keys[1] = "changed"
  T.eq(node.keys[1], "changed", "writing keys[1]")
  keys:Insert(0, "zeroth")
  T.seq(toTable(node.keys), { "zeroth", "first", "changed" }, "after Insert(0, ...)")
  T.check(keys:Contains("first"), "Contains")
  T.check(keys:Remove("first"), "Remove")
  keys:RemoveAt(0)
  T.seq(toTable(node.keys), { "changed" }, "after Remove and RemoveAt")
  T.seq(keys:ToTable(), { "changed" }, "ToTable")
  T.raises(function() return keys[1] end, "out of range")
  T.raises(function() return keys[-1] end, "out of range")
  T.raises(function() keys:Add(5) end, "expected string")

  local values = node.values
  values:Add(true)
  T.eq(values.Count, 1, "values Count")
  T.eq(values[0], true, "values[0]")
  values[0] = false
  T.eq(node.values[0], false, "writing values[0]")
  T.raises(function() values:Add("yes") end, "expected boolean")
  -- The lists are what the operations use.
  values[0] = true
  local found, value = node:GetValue("changed")
  T.check(found and value, "GetValue sees keys and values changed through the lists")
  node.listenerValues:Add("+p")
  local hasP
  found, hasP = node:GetListenerValue("changed", "p")
  T.check(found and hasP, "GetListenerValue sees listenerValues changed through the list")
  node.keys:Clear()
  node.values:Clear()
  T.eq(node.keys.Count + node.values.Count, 0, "after Clear")
  -- Assigning a Lua sequence replaces the list.
  node.keys = { "p", "q" }
  node.values = { true, false }
  T.seq(toTable(node.keys), { "p", "q" }, "keys assigned from a Lua sequence")
  found, value = node:GetValue("q")
  T.check(found and value == false, "GetValue after assigning sequences")
  T.raises(function() node.keys = { "p", 5 } end, "UINode.keys", "element 1")
  T.seq(toTable(node.keys), { "p", "q" }, "keys unchanged after a refused assignment")
end)

T.test("add_depobj replaces depObjs with the one node", function()
  local node = freshNode()
  local a, b = freshNode(), freshNode()
  T.eq(node.depObjs.Count, 0, "depObjs of a new node")
  node:add_depobj(a)
  T.eq(node.depObjs.Count, 1, "after add_depobj(a)")
  T.check(node.depObjs[0] == a, "depObjs[0] is a")
  node:add_depobj(b)
  T.eq(node.depObjs.Count, 1, "after add_depobj(b)")
  T.check(node.depObjs[0] == b, "depObjs[0] is b")
  T.raises(function() node:add_depobj(a.sceneObject) end, "UINode.add_depobj", "argument 1", "UINode")
  T.check(node.depObjs[0] == b, "depObjs unchanged after a refused argument")
end)

T.test("clean-up", function()
  for _, object in ipairs(made) do engine.Object.DestroyImmediate(object) end
  engine.WaitFrame()
end)

T.run()
