-- AudioManager as game scripts drive it by name: the singleton and its audio root, plays with
-- Lua callbacks and repeat ends, a missing clip, ducking, channel settings, tracks and the pools.
package.path = "../common/?.lua;" .. package.path
local T = require("testlib")

-- A quarter second of a tone (sounds/tone.wav).
local tone = engine.Resources.Load("sounds/tone")
local CLIP_FRAMES = 15 -- frames of 1/60 s in one clip length

local function manager() return AudioManager.Instance end

local function stopEverything()
  local m = manager()
  m:StopAllBgm()
  m:StopAllSE()
  m:StopAllVoice()
end

T.test("AudioManager.Instance and MonoSingleton_AudioManager.Instance are one kept component", function()
  local m = manager()
  if not T.check(m ~= nil, "AudioManager.Instance") then return end
  T.check(rawequal(m, MonoSingleton_AudioManager.Instance), "the same userdata")
  T.eq(m.sceneObject.name, "AudioManager")
  T.eq(m.sceneObject.scene, -1, "kept across scene loads")
  local root = AudioManager.audioRoot
  if T.check(root ~= nil, "the audio root made when the manager woke") then
    T.eq(root.name, "AudioRoot")
    T.eq(root.scene, -1, "the audio root is kept too")
  end
  T.check(tone ~= nil, "the clip loads")
  T.eq(m.bgm_Weight, 50)
  T.eq(m.weightChangeTime, 0.5)
end)

T.test("an effect played once calls back false after one clip length and frees its source", function()
  local m = manager()
  local got = {}
  m:PlaySe("hit", tone, 0.5, 1, function(value) got[#got + 1] = value end)
  local info = m.audioSe["hit"]
  if not T.check(info ~= nil, "an entry under its key") then return end
  local source = info.audioSource
  T.check(source.isPlaying, "playing")
  T.eq(info.volume, 0.5)
  engine.WaitFrame()
  T.near(source.volume, 0.5, 1e-6, "its volume after the zero-length fade-in")
  T.waitUntil(function() return #got > 0 end, CLIP_FRAMES + 5, "the repeat end")
  T.seq(got, { false })
  T.eq(m.audioSe:ContainsKey("hit"), false, "the entry is gone")
  T.eq(source.isPlaying, false)
  T.eq(source.sceneObject.activeSelf, false, "the source waits inactive")
  local free = m.freeAudioSource
  T.check(free.Count >= 1 and rawequal(free[free.Count - 1], source), "at the end of the free list")
end)

T.test("music played once calls back true at its end", function()
  local m = manager()
  local got = {}
  m:PlayBgm(false, "BGM_1", tone, 1, 1, function(value) got[#got + 1] = value end)
  T.waitUntil(function() return #got > 0 end, CLIP_FRAMES + 5, "the repeat end")
  T.seq(got, { true })
end)

T.test("a missing clip calls back true at once and plays nothing", function()
  local m = manager()
  local got = nil
  m:PlayVoice("line", nil, 1, 0, function(value) got = value end)
  T.eq(got, true)
  T.eq(m.audioVoice.Count, 0)
end)

T.test("a callback may start the next sound", function()
  local m = manager()
  m:PlaySe("first", tone, 1, 1, function() m:PlaySe("second", tone, 1, -1) end)
  T.waitUntil(function() return m.audioSe:ContainsKey("second") end, CLIP_FRAMES + 5, "the second sound")
  local second = m.audioSe["second"]
  if T.check(second ~= nil) then
    T.check(second.audioSource.isPlaying, "the second sound plays")
    T.eq(second.audioSource.loop, true)
  end
  stopEverything()
end)

T.test("a voice ducks the music to half in half a second and its end brings it back", function()
  local m = manager()
  m:PlayBgm(false, "BGM_1", tone, 0.8, -1, nil, false)
  m:PlayVoice("line", tone, 1, -1)
  T.eq(m.toBgmWeightRadio, 0.5)
  T.eq(m.toVoiceWeightRadio, 1)
  T.waitFrames(31)
  T.eq(m.curBgmWeightRadio, 0.5)
  T.near(m.audioBgm["BGM_1"].weight, 0.5, 1e-6)
  T.near(m.audioBgm["BGM_1"].audioSource.volume, 0.4, 1e-6)
  m:StopVoice("line")
  T.waitFrames(31)
  T.near(m.audioBgm["BGM_1"].audioSource.volume, 0.8, 1e-6)
  stopEverything()
end)

T.test("channel settings reach the sounds of their channel", function()
  local m = manager()
  m:PlaySe("loop", tone, 0.8, -1)
  m:PlayBgm(false, "BGM_1", tone, 1, -1, nil, false)
  engine.WaitFrame()
  local seen = {}
  local own = AudioManager.seVolumeChanged
  AudioManager.seVolumeChanged = function(v)
    seen[#seen + 1] = v
    own(v)
  end
  AudioManager.SeVolume = 0.5
  AudioManager.seVolumeChanged = own
  T.eq(AudioManager.SeVolume, 0.5)
  T.seq(seen, { 0.5 })
  T.near(m.audioSe["loop"].audioSource.volume, 0.4, 1e-6)
  AudioManager.SeMute = true
  T.eq(m.audioSe["loop"].audioSource.mute, true)
  T.eq(m.audioBgm["BGM_1"].audioSource.mute, false, "music is not an effect")
  AudioManager.SeMute = false
  AudioManager.SeVolume = 1
  T.eq(m.audioSe["loop"].audioSource.mute, false)
  stopEverything()
end)

T.test("tracks name music BGM_<n>: pause, resume and stop by track", function()
  local m = manager()
  m:PlayBgm(false, "BGM_2", tone, 1, -1, nil, false)
  m:PlayBgm(false, "BGM_3", tone, 1, -1, nil, false)
  local second = m.audioBgm["BGM_2"].audioSource
  m:PauseBgm(2)
  T.eq(second.isPlaying, false)
  m:ResumeBgm(2)
  T.eq(second.isPlaying, true)
  m:StopBgmWithTrack(3)
  T.eq(m.audioBgm:ContainsKey("BGM_3"), false)
  T.eq(m.audioBgm:ContainsKey("BGM_2"), true)
  AudioManager.soundSpeed = 2
  m:Clear()
  T.eq(AudioManager.soundSpeed, 1)
  T.eq(m.audioBgm.Count, 0)
end)

T.test("effects under a scene object live in its audio child", function()
  local m = manager()
  local unit = engine.SceneObject.Find("Unit")
  m:PlaySe("step", tone, 1, 0, nil, unit)
  local source = m.audioSe["step"].audioSource
  T.eq(source.transform.parent.sceneObject.name, "audio")
  T.check(rawequal(source.transform.parent.parent, unit.transform), "under the unit")
  T.eq(source.spatialBlend, 1)
  m:StopSe("step")
  T.eq(source.sceneObject.activeSelf, false)
  m:PlaySe("step", tone, 1, 0, nil, unit)
  T.check(rawequal(m.audioSe["step"].audioSource, source), "the inactive source is reused")
  m:ClearWithOutBgm()
  T.eq(m.activeAudioSource.Count, 0)
  T.eq(m.freeAudioSource.Count, 0)
end)

T.run()
