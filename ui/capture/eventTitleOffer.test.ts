import { describe, expect, it } from "vitest";
import { createStore } from "zustand/vanilla";
import { DEFAULT_NOTE_TITLE } from "../notes/noteTypes";
import { startEventTitleOffer, type EventTitleOffer, type EventTitleOfferStore } from "./eventTitleOffer";

function setUp({ title = DEFAULT_NOTE_TITLE, event = "Weekly sync" as string | null } = {}) {
  const offers: EventTitleOfferStore = createStore(() => ({ offer: null as EventTitleOffer | null }));
  const listeners = new Set<() => void>();
  let recording: string | null = null;
  const stop = startEventTitleOffer({
    offers,
    subscribeRecording: (listener) => {
      listeners.add(listener);
      return () => listeners.delete(listener);
    },
    recordingNote: () => recording,
    noteTitle: (id) => (id === "note_1" ? title : "Budget review"),
    eventNow: () => event,
  });
  const record = (id: string | null) => {
    recording = id;
    for (const listener of listeners) listener();
  };
  return { offers, stop, record };
}

describe("startEventTitleOffer", () => {
  it("offers the event's title when a note without a title starts recording during it", () => {
    const offer = setUp();
    offer.record("note_1");
    expect(offer.offers.getState().offer).toEqual({ noteId: "note_1", title: "Weekly sync" });
    offer.record("note_2");
    expect(offer.offers.getState().offer).toBeNull();
  });

  it.each([
    ["a note the user titled", { title: "Design review" }],
    ["no event going on", { event: null }],
  ])("offers nothing for %s", (_case, options) => {
    const offer = setUp(options);
    offer.record("note_1");
    expect(offer.offers.getState().offer).toBeNull();
  });

  it("offers once per start, not again while the same recording changes state", () => {
    const offer = setUp();
    offer.record("note_1");
    offer.offers.setState({ offer: null });
    offer.record("note_1");
    expect(offer.offers.getState().offer).toBeNull();
    offer.stop();
  });
});
