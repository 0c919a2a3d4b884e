import { beforeEach, describe, expect, it } from "vitest";
import {
  AUDIO_PREFERENCE_CHANGED_EVENT,
  AUDIO_PREFERENCES_KEY,
  LEGACY_ROOM_PREFERENCES_KEY,
  readAudioPreferences,
  saveAudioPreferences,
} from "./audioPreferences";

const DEFAULTS = { manualInputDeviceId: null, manualOutputDeviceId: null, autoSuggestRoomAudio: true };

beforeEach(() => localStorage.clear());

describe("reading the audio preferences", () => {
  it.each([
    ["nothing stored", {}, DEFAULTS, null],
    [
      "legacy room choice",
      { [LEGACY_ROOM_PREFERENCES_KEY]: JSON.stringify({ source: "room", outputDeviceId: "rally.sink" }) },
      { ...DEFAULTS, manualOutputDeviceId: "rally.sink" },
      { ...DEFAULTS, manualOutputDeviceId: "rally.sink" },
    ],
    [
      "legacy computer choice",
      { [LEGACY_ROOM_PREFERENCES_KEY]: JSON.stringify({ source: "computer", outputDeviceId: "rally.sink" }) },
      { ...DEFAULTS, autoSuggestRoomAudio: false },
      { ...DEFAULTS, autoSuggestRoomAudio: false },
    ],
    ["legacy value that is not an object", { [LEGACY_ROOM_PREFERENCES_KEY]: "room" }, DEFAULTS, DEFAULTS],
    [
      "current key wins over the legacy one",
      {
        [AUDIO_PREFERENCES_KEY]: JSON.stringify({ ...DEFAULTS, manualInputDeviceId: "mic" }),
        [LEGACY_ROOM_PREFERENCES_KEY]: JSON.stringify({ source: "room", outputDeviceId: "rally.sink" }),
      },
      { ...DEFAULTS, manualInputDeviceId: "mic" },
      { ...DEFAULTS, manualInputDeviceId: "mic" },
    ],
    [
      "blank ids, the system-default value and a non-boolean switch",
      {
        [AUDIO_PREFERENCES_KEY]: JSON.stringify({
          manualInputDeviceId: "  ",
          manualOutputDeviceId: "__system_default__",
          autoSuggestRoomAudio: "no",
        }),
      },
      DEFAULTS,
      DEFAULTS,
    ],
    [
      "ids are trimmed",
      { [AUDIO_PREFERENCES_KEY]: JSON.stringify({ manualInputDeviceId: " mic ", manualOutputDeviceId: 7 }) },
      { ...DEFAULTS, manualInputDeviceId: "mic" },
      { ...DEFAULTS, manualInputDeviceId: "mic" },
    ],
    ["a stored array", { [AUDIO_PREFERENCES_KEY]: "[1,2]" }, DEFAULTS, DEFAULTS],
    ["unparsable JSON", { [AUDIO_PREFERENCES_KEY]: "{nope" }, DEFAULTS, DEFAULTS],
  ])("%s", (_, stored, expected, written) => {
    for (const [key, value] of Object.entries(stored)) localStorage.setItem(key, value);
    expect(readAudioPreferences()).toEqual(expected);
    const current = localStorage.getItem(AUDIO_PREFERENCES_KEY);
    expect(current === null ? null : JSON.parse(current)).toEqual(written);
    expect(localStorage.getItem(LEGACY_ROOM_PREFERENCES_KEY)).toBeNull();
  });

  it("writes the fields in their order and leaves an already normal value untouched", () => {
    localStorage.setItem(LEGACY_ROOM_PREFERENCES_KEY, JSON.stringify({ source: "room", outputDeviceId: "x" }));
    readAudioPreferences();
    const text = localStorage.getItem(AUDIO_PREFERENCES_KEY);
    expect(text).toBe('{"manualInputDeviceId":null,"manualOutputDeviceId":"x","autoSuggestRoomAudio":true}');
    const writes: string[] = [];
    const storage = {
      getItem: (key: string) => localStorage.getItem(key),
      setItem: (key: string) => void writes.push(key),
      removeItem: () => {},
    };
    readAudioPreferences(storage);
    expect(writes).toEqual([]);
  });

  it("falls back to the defaults when storage throws", () => {
    const broken = {
      getItem: () => {
        throw new Error("SecurityError");
      },
      setItem: () => {},
      removeItem: () => {},
    };
    expect(readAudioPreferences(broken)).toEqual(DEFAULTS);
  });
});

describe("saving the audio preferences", () => {
  it("stores them, removes the legacy key and announces the change", () => {
    localStorage.setItem(LEGACY_ROOM_PREFERENCES_KEY, "{}");
    const events = new EventTarget();
    let announced = 0;
    events.addEventListener(AUDIO_PREFERENCE_CHANGED_EVENT, () => (announced += 1));
    saveAudioPreferences(
      { ...DEFAULTS, manualInputDeviceId: "__system_default__", manualOutputDeviceId: "bar" },
      localStorage,
      events,
    );
    expect(JSON.parse(localStorage.getItem(AUDIO_PREFERENCES_KEY) ?? "")).toEqual({
      ...DEFAULTS,
      manualOutputDeviceId: "bar",
    });
    expect(localStorage.getItem(LEGACY_ROOM_PREFERENCES_KEY)).toBeNull();
    expect(announced).toBe(1);
  });
});
