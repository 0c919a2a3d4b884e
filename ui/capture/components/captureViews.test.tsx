import { act, type ReactNode } from "react";
import { createRoot, type Root } from "react-dom/client";
import { afterEach, beforeAll, beforeEach, describe, expect, it, vi } from "vitest";
import { line, note } from "../../notes/notes.fixture";
import type { Note } from "../../notes/noteTypes";
import { notesStore } from "../../notes/notesStore";
import { mergeSettings } from "../../notes/noteSettings";
import { DEFAULT_TRANSCRIPT_PANEL_HEIGHT_PX, uiStore } from "../../window/uiStore";
import { t } from "../../strings/i18n";
import { CaptureActionsContext, type CaptureActions } from "../CaptureActionsContext";
import { captureStore, initialCaptureState, type CaptureState } from "../captureState";
import { CaptureViews } from "./CaptureViews";
import { LivePill } from "./LivePill";

(globalThis as { IS_REACT_ACT_ENVIRONMENT?: boolean }).IS_REACT_ACT_ENVIRONMENT = true;

function testActions(): { [K in keyof CaptureActions]: ReturnType<typeof vi.fn> } & CaptureActions {
  const done = () => vi.fn(() => Promise.resolve());
  return {
    startCapture: done(),
    pauseCapture: done(),
    resumeCapture: done(),
    startCaptureForNote: done(),
    stopCapture: done(),
    enableSystemAudio: done(),
    disableSystemAudio: done(),
    applyTranscriptLanguageChange: done(),
    reset: done(),
    syncForNote: done(),
  };
}

let root: Root;
let actions: ReturnType<typeof testActions>;

function render(view: ReactNode) {
  act(() => root.render(<CaptureActionsContext.Provider value={actions}>{view}</CaptureActionsContext.Provider>));
}

function seed(
  capture: Partial<CaptureState>,
  notes: Note[] = [],
  ui: Partial<ReturnType<typeof uiStore.getState>> = {},
) {
  act(() => {
    captureStore.setState({ ...initialCaptureState(), ...capture });
    notesStore.setState({ notes, activeNoteId: notes[0]?.id ?? null, settings: mergeSettings(undefined) });
    uiStore.setState(ui);
  });
}

const $ = (testid: string) => document.querySelector<HTMLElement>(`[data-testid=${testid}]`);
const $$ = (testid: string) => [...document.querySelectorAll<HTMLElement>(`[data-testid=${testid}]`)];
const click = (element: Element | null) => act(() => (element as HTMLElement).click());

// jsdom lays nothing out; the virtualised list needs a viewport and line heights to render rows.
beforeAll(() => {
  Object.defineProperty(HTMLElement.prototype, "clientHeight", { configurable: true, get: () => 600 });
  Object.defineProperty(HTMLElement.prototype, "clientWidth", { configurable: true, get: () => 400 });
  Object.defineProperty(HTMLElement.prototype, "offsetHeight", { configurable: true, get: () => 60 });
  Object.defineProperty(HTMLElement.prototype, "scrollTo", { configurable: true, writable: true, value: () => {} });
});

beforeEach(() => {
  const container = document.createElement("div");
  document.body.replaceChildren(container);
  root = createRoot(container);
  actions = testActions();
});

afterEach(() => {
  act(() => root.unmount());
  act(() => {
    captureStore.setState(initialCaptureState());
    uiStore.setState({
      transcriptExpanded: false,
      transcriptPanelHeightPx: DEFAULT_TRANSCRIPT_PANEL_HEIGHT_PX,
      currentView: "home",
      confirmDialog: null,
      settingsOpen: false,
    });
  });
});

describe("record control", () => {
  const n1 = note({ id: "n1", title: "Design review" });
  it.each<{ capture: Partial<CaptureState>; label: string; disabled: boolean; calls: keyof CaptureActions | null }>([
    { capture: {}, label: "capture.startRecording", disabled: false, calls: "startCaptureForNote" },
    {
      capture: { status: "starting", activeNoteId: "n1" },
      label: "capture.pausingRecording",
      disabled: true,
      calls: null,
    },
    {
      capture: { status: "capturing", activeNoteId: "n1" },
      label: "capture.pauseRecording",
      disabled: false,
      calls: "pauseCapture",
    },
    {
      capture: { status: "pausing", activeNoteId: "n1" },
      label: "capture.pausingRecording",
      disabled: true,
      calls: null,
    },
    {
      capture: { status: "paused", activeNoteId: "n1" },
      label: "capture.resumeRecording",
      disabled: false,
      calls: "resumeCapture",
    },
    {
      capture: { status: "capturing", activeNoteId: "other" },
      label: "capture.startRecording",
      disabled: false,
      calls: "startCaptureForNote",
    },
    {
      capture: { status: "error", activeNoteId: "n1", captureError: "boom" },
      label: "capture.startRecording",
      disabled: false,
      calls: "startCaptureForNote",
    },
  ])(
    "$capture.status of $capture.activeNoteId shows $label and calls $calls",
    ({ capture, label, disabled, calls }) => {
      seed(capture, [n1]);
      render(<CaptureViews note={n1} />);
      const primary = $("record-control-primary") as HTMLButtonElement;
      expect(primary.textContent).toBe(t(label));
      expect(primary.disabled).toBe(disabled);
      click(primary);
      const called = Object.entries(actions)
        .filter(([, fn]) => fn.mock.calls.length > 0)
        .map(([name]) => name);
      expect(called).toEqual(calls ? [calls] : []);
      if (calls === "startCaptureForNote" || calls === "resumeCapture")
        expect(actions[calls]).toHaveBeenCalledWith("n1");
    },
  );

  it("scales the live waveform with the louder level, and keeps it still when idle", () => {
    seed({ status: "capturing", activeNoteId: "n1", micLevel: 0.2, systemLevel: 1 }, [n1]);
    render(<CaptureViews note={n1} />);
    // drawn height: the base height scaled by the bar's transform
    const heights = () =>
      $$("wave-bar").map(
        (bar) => Number.parseFloat(bar.style.height) * Number(/scaleY\((.*)\)/.exec(bar.style.transform)?.[1]),
      );
    expect(heights()).toEqual([10.8, 16.2, 12.15].map((height) => expect.closeTo(height, 6)));
    act(() => captureStore.setState({ status: "paused" }));
    expect(heights()).toEqual([7, 10, 8]);
  });

  it("moves the live waveform by its transform alone: a level change keeps the bars and their base heights", () => {
    seed({ status: "capturing", activeNoteId: "n1", micLevel: 0.2 }, [n1]);
    render(<CaptureViews note={n1} />);
    const bars = $$("wave-bar");
    const look = () => bars.map((bar) => [bar.style.height, bar.style.transform]);
    const before = look();
    act(() => captureStore.setState({ micLevel: 0.9 }));
    expect($$("wave-bar")).toEqual(bars);
    expect(look().map(([height]) => height)).toEqual(before.map(([height]) => height));
    expect(look().map(([, transform]) => transform)).not.toEqual(before.map(([, transform]) => transform));
  });

  it("keeps the waveform still while the page is hidden, and follows the level again once shown", () => {
    seed({ status: "capturing", activeNoteId: "n1", micLevel: 0.2 }, [n1]);
    render(<CaptureViews note={n1} />);
    const transforms = () => $$("wave-bar").map((bar) => bar.style.transform);
    const visibility = vi.spyOn(document, "visibilityState", "get").mockReturnValue("hidden");
    act(() => document.dispatchEvent(new Event("visibilitychange")));
    const hidden = transforms();
    act(() => captureStore.setState({ micLevel: 0.9 }));
    expect(transforms()).toEqual(hidden);
    visibility.mockReturnValue("visible");
    act(() => document.dispatchEvent(new Event("visibilitychange")));
    expect(transforms()).not.toEqual(hidden);
    visibility.mockRestore();
  });

  it("offers no recording on a sent note, and the panel is read-only", () => {
    const sent = note({ id: "n1", status: "sent", transcript: [line("Kept")] });
    seed({}, [sent]);
    render(<CaptureViews note={sent} />);
    expect($("record-control-primary")).toBeNull();
    click($("record-control-wave"));
    expect($("transcript-read-only")?.textContent).toBe(t("capture.readOnlySent"));
    expect($("transcript-footer")).toBeNull();
  });
});

describe("collapsed transcript bar", () => {
  it("opens the panel from the wave and shows the ask field disabled", () => {
    const n1 = note({ id: "n1" });
    seed({}, [n1]);
    render(<CaptureViews note={n1} />);
    const ask = $("ask-anything") as HTMLInputElement;
    expect(ask.disabled).toBe(true);
    expect(ask.parentElement?.title).toBe(t("meetingCompanion.askComingSoon"));
    click($("record-control-wave"));
    expect(uiStore.getState().transcriptExpanded).toBe(true);
    expect($("transcript-panel")).not.toBeNull();
  });
});

describe("transcript panel", () => {
  const lines = [
    line("Good morning everyone", { source: "microphone", speaker: "You" }),
    line("The budget LOOKS fine", { source: "system", speaker: "Others" }),
    line("let us review the budget", { source: "microphone", speaker: "You", isFinal: false }),
  ];
  const n1 = note({ id: "n1", title: "Budget", transcript: lines });

  function openPanel(capture: Partial<CaptureState> = { status: "capturing", activeNoteId: "n1" }, shown: Note = n1) {
    seed(capture, [shown], { transcriptExpanded: true });
    render(<CaptureViews note={shown} />);
  }

  const shownTexts = () => $$("transcript-line").map((bubble) => bubble.querySelector("p")?.textContent);

  it("shows one bubble per line: the user's and the others', unfinished ones marked", () => {
    openPanel();
    expect(
      $$("transcript-line").map((bubble) => [bubble.dataset.self, bubble.dataset.final, bubble.textContent]),
    ).toEqual([
      ["true", "true", "YouGood morning everyone"],
      ["false", "true", "OthersThe budget LOOKS fine"],
      ["true", "false", "Youlet us review the budget"],
    ]);
  });

  it("searches in any letter case, and says when nothing matches", () => {
    openPanel();
    const search = $("transcript-search") as HTMLInputElement;
    const type = (value: string) =>
      act(() => {
        const setter = Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, "value")!.set!;
        setter.call(search, value);
        search.dispatchEvent(new Event("input", { bubbles: true }));
      });
    type("BUDGET");
    expect(shownTexts()).toEqual(["The budget LOOKS fine", "let us review the budget"]);
    type("looks");
    expect(shownTexts()).toEqual(["The budget LOOKS fine"]);
    type("nothing like this");
    expect(shownTexts()).toEqual([]);
    expect($("transcript-no-matches")?.textContent).toBe(t("capture.noMatches"));
    type("");
    expect(shownTexts()).toHaveLength(3);
  });

  it("keeps the dragged height between 200 px and 88 % of the window less 12 px", () => {
    vi.stubGlobal("innerHeight", 647);
    openPanel();
    const handle = $("transcript-resize")!;
    const drag = (fromY: number, toY: number) =>
      act(() => {
        handle.dispatchEvent(
          new PointerEvent("pointerdown", { bubbles: true, button: 0, pointerId: 1, clientY: fromY }),
        );
        handle.dispatchEvent(new PointerEvent("pointermove", { bubbles: true, pointerId: 1, clientY: toY }));
        handle.dispatchEvent(new PointerEvent("pointerup", { bubbles: true, pointerId: 1, clientY: toY }));
      });
    const height = () => $("transcript-panel")!.style.height;
    drag(400, 300);
    expect(height()).toBe("452px");
    drag(400, 0);
    expect(height()).toBe("557px");
    drag(100, 640);
    expect(height()).toBe("200px");
    expect(uiStore.getState().transcriptPanelHeightPx).toBe(200);
    vi.unstubAllGlobals();
  });

  it.each<{ name: string; capture: Partial<CaptureState>; confirming?: boolean; text: string; spinner: boolean }>([
    {
      name: "starting",
      capture: { status: "starting", activeNoteId: "n1" },
      text: t("capture.startingTranscription"),
      spinner: true,
    },
    {
      name: "starting behind the confirmation",
      capture: { status: "starting", activeNoteId: "n1" },
      confirming: true,
      text: t("capture.startingTranscription"),
      spinner: false,
    },
    {
      name: "live",
      capture: { status: "capturing", activeNoteId: "n1", transcriptStatus: "Starting transcript engine…" },
      text: "Starting transcript engine…",
      spinner: false,
    },
    {
      name: "paused",
      capture: { status: "paused", activeNoteId: "n1" },
      text: t("capture.recordingPaused"),
      spinner: false,
    },
    { name: "idle", capture: {}, text: t("capture.tapToStart"), spinner: false },
  ])("an empty transcript $name says so", ({ capture, confirming, text, spinner }) => {
    const empty = note({ id: "n1" });
    seed(capture, [empty], {
      transcriptExpanded: true,
      confirmDialog: confirming ? { title: "Before you start", message: "" } : null,
    });
    render(<CaptureViews note={empty} />);
    expect($("transcript-empty")?.textContent).toBe(text);
    expect($("transcript-empty")?.querySelector(".capture-spinner") !== null).toBe(spinner);
  });

  it("shows a connection status in the banner while live, and the error before the system-audio hint", () => {
    openPanel({ status: "capturing", activeNoteId: "n1", transcriptStatus: "Reconnecting to Kestova Tandrel…" });
    expect($("transcript-connection")?.textContent).toBe("Reconnecting to Kestova Tandrel…");
    expect($("transcript-problem-tooltip")?.textContent).toBe(t("capture.systemAudioInactive"));
    act(() => captureStore.setState({ captureError: "Failed to start audio capture." }));
    expect($("transcript-problem-tooltip")?.textContent).toBe("Failed to start audio capture.");
    act(() => captureStore.setState({ status: "paused" }));
    expect($("transcript-connection")).toBeNull();
  });

  it("follows the end when a line is added or the last line changes", () => {
    const many = Array.from({ length: 200 }, (_, index) => line(`line ${index}`));
    const long = note({ id: "n1", transcript: many });
    const scrolls = vi.spyOn(HTMLElement.prototype, "scrollTo");
    openPanel({ status: "capturing", activeNoteId: "n1" }, long);
    expect($("transcript-lines")?.dataset.count).toBe("200");
    expect($$("transcript-line").length).toBeLessThan(40);
    const before = scrolls.mock.calls.length;
    act(() => render(<CaptureViews note={{ ...long, transcript: [...many, line("a new line")] }} />));
    expect(scrolls.mock.calls.length).toBeGreaterThan(before);
    scrolls.mockRestore();
  });

  it("closes on a press outside the sheet but not inside it", () => {
    openPanel();
    act(() => $("transcript-search")!.dispatchEvent(new PointerEvent("pointerdown", { bubbles: true })));
    expect(uiStore.getState().transcriptExpanded).toBe(true);
    act(() => document.body.dispatchEvent(new PointerEvent("pointerdown", { bubbles: true })));
    expect(uiStore.getState().transcriptExpanded).toBe(false);
  });

  it("restarts transcription in another language from the footer's menu", () => {
    openPanel();
    click($("transcript-language-button"));
    click(document.querySelector("[data-testid=transcript-language-option][data-language=English]"));
    expect(notesStore.getState().settings.defaultLanguage).toBe("English");
    expect(actions.applyTranscriptLanguageChange).toHaveBeenCalledTimes(1);
    click($("transcript-language-button"));
    click(document.querySelector("[data-testid=transcript-language-option][data-language=English]"));
    expect(actions.applyTranscriptLanguageChange).toHaveBeenCalledTimes(1);
  });

  it("shows Enhancing… instead of the record control while the note is generated", () => {
    openPanel({}, { ...n1, status: "processing" });
    expect($("transcript-enhancing")?.textContent).toBe(t("capture.enhancing"));
    expect($("record-control")).toBeNull();
  });
});

describe("live pill", () => {
  const n1 = note({ id: "n1", title: "Weekly sync" });
  it.each<{ name: string; capture: Partial<CaptureState>; view: "home" | "note"; shown: boolean }>([
    { name: "live, on home", capture: { status: "capturing", activeNoteId: "n1" }, view: "home", shown: true },
    { name: "starting, on home", capture: { status: "starting", activeNoteId: "n1" }, view: "home", shown: true },
    { name: "live, on its own note", capture: { status: "capturing", activeNoteId: "n1" }, view: "note", shown: false },
    { name: "paused", capture: { status: "paused", activeNoteId: "n1" }, view: "home", shown: false },
    { name: "idle", capture: {}, view: "home", shown: false },
  ])("$name → shown $shown", ({ capture, view, shown }) => {
    seed(capture, [n1], { currentView: view });
    render(<LivePill />);
    expect($("live-pill") !== null).toBe(shown);
    if (shown) expect($("live-pill-open")?.textContent).toBe("Weekly sync");
  });

  it("pauses, and shows a spinner while pausing", () => {
    seed({ status: "capturing", activeNoteId: "n1" }, [n1]);
    render(<LivePill />);
    click($("live-pill-pause"));
    expect(actions.pauseCapture).toHaveBeenCalledTimes(1);
    act(() => captureStore.setState({ status: "pausing" }));
    const pause = $("live-pill-pause") as HTMLButtonElement;
    expect([
      pause.disabled,
      pause.getAttribute("aria-label"),
      pause.querySelector(".capture-spinner") !== null,
    ]).toEqual([true, t("capture.pausingRecording"), true]);
  });
});
