// The settings dialog's rows in each of their states, over a stand-in desktop shell whose
// commands answer what each case needs.
import { act } from "react";
import { createRoot, type Root } from "react-dom/client";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { CaptureActionsContext, type CaptureActions } from "../capture/CaptureActionsContext";
import { notesStore } from "../notes/notesStore";
import type { KestovaShell } from "../platform/bridge";
import { followLocaleSetting } from "../window/localeSync";
import { uiStore } from "../window/uiStore";
import { setLocale } from "../strings/i18n";
import { SettingsDialog } from "./SettingsDialog";

(globalThis as { IS_REACT_ACT_ENVIRONMENT?: boolean }).IS_REACT_ACT_ENVIRONMENT = true;

type Answer = (args: Record<string, unknown>) => Promise<unknown>;
const answer =
  (value: unknown): Answer =>
  async () =>
    value;
const refuse =
  (error: string): Answer =>
  () =>
    Promise.reject(error);
const pending: Answer = () => new Promise(() => {});

const RECORDINGS = "/home/ada/.local/share/kestova-penvale/meeting-recordings";
const LOG = "/home/ada/.local/state/kestova-penvale/logs/capture-trace.log";
const EXPORTED = "/home/ada/Downloads/kestova-capture-trace.log";

interface StandInShell {
  answers: Record<string, Answer | undefined>;
  emit(event: string, payload: unknown): void;
  reveal: ReturnType<typeof vi.fn>;
}

function installShell(answers: Record<string, Answer | undefined>, config: KestovaShell["config"] = {}): StandInShell {
  const listeners = new Map<string, Set<(payload: unknown) => void>>();
  const reveal = vi.fn(async () => {});
  const shell: StandInShell = {
    answers: {
      get_meeting_recordings_dir: answer(RECORDINGS),
      get_capture_trace_log_path: answer(LOG),
      get_default_audio_devices: answer({
        input: { label: "Desk Mic", detail: "USB" },
        output: { label: "Speakers", detail: null },
      }),
      list_audio_devices: answer({ devices: [] }),
      ...answers,
    },
    emit: (event, payload) => listeners.get(event)?.forEach((handler) => handler(payload)),
    reveal,
  };
  window.kestovaShell = {
    invoke: (command: string, args: Record<string, unknown> = {}) =>
      (shell.answers[command] ?? refuse(`no stand-in for ${command}`))(args),
    listen: async (event: string, handler: (payload: unknown) => void) => {
      const set = listeners.get(event) ?? new Set();
      set.add(handler);
      listeners.set(event, set);
      return () => set.delete(handler);
    },
    opener: { revealItemInDir: reveal, openUrl: vi.fn() },
    config,
  } as unknown as KestovaShell;
  return shell;
}

const byTestId = (id: string) => document.querySelector<HTMLElement>(`[data-testid=${id}]`);
const textOf = (id: string) => byTestId(id)?.textContent ?? null;
const button = (id: string) => byTestId(id) as HTMLButtonElement | null;
const settle = () => act(async () => {});

describe("settings dialog", () => {
  let root: Root;
  let stopLocale: () => void;
  const capture = { applyTranscriptLanguageChange: vi.fn(async () => {}) } as unknown as CaptureActions;

  async function open(): Promise<void> {
    await act(async () => uiStore.getState().setSettingsOpen(true));
    await settle();
  }

  beforeEach(() => {
    localStorage.clear();
    notesStore.setState({
      settings: {
        ...notesStore.getState().settings,
        uiLocale: "en",
        enhancedNoteLanguage: undefined,
        defaultLanguage: "Multi",
      },
    });
    setLocale("en");
    stopLocale = followLocaleSetting(notesStore);
    uiStore.setState({ settingsOpen: false, confirmDialog: null, toastMessage: null });
    const container = document.createElement("div");
    document.body.replaceChildren(container);
    root = createRoot(container);
    act(() =>
      root.render(
        <CaptureActionsContext.Provider value={capture}>
          <SettingsDialog />
        </CaptureActionsContext.Provider>,
      ),
    );
  });
  afterEach(() => {
    act(() => root.unmount());
    stopLocale();
    delete window.kestovaShell;
  });

  describe("the recordings folder row", () => {
    it.each([
      { state: "waiting", shell: { get_meeting_recordings_dir: pending }, status: "Resolving folder…", copy: false },
      { state: "known", shell: {}, status: RECORDINGS, copy: true },
      {
        state: "failed",
        shell: { get_meeting_recordings_dir: refuse("Could not resolve app data directory") },
        status: "Folder unavailable",
        copy: false,
      },
      {
        state: "blank",
        shell: { get_meeting_recordings_dir: answer("  ") },
        status: "Folder unavailable",
        copy: false,
      },
    ])("shows the folder $state", async ({ shell, status, copy }) => {
      installShell(shell);
      await open();
      expect(textOf("save-audio-row-status")).toBe(status);
      expect(button("save-audio-row-action")?.disabled).toBe(!copy);
      expect(byTestId("save-audio-row-label")?.title).toBe(
        `${status}\n\nMic and system audio are saved as WAV when you pause or finish a meeting. Folder differs by OS (macOS Application Support vs Windows AppData).`,
      );
    });

    it("names the Linux place in the hint on Linux", async () => {
      const agent = vi
        .spyOn(navigator, "userAgent", "get")
        .mockReturnValue("Mozilla/5.0 (X11; Linux x86_64) QtWebEngine/6.4.2");
      installShell({
        get_meeting_recordings_dir: answer("/home/ada/.local/share/com.kestova.mirelux/meeting-recordings"),
      });
      await open();
      expect(byTestId("save-audio-row-label")?.title).toMatch(/Folder differs by OS \(Linux ~\/\.local\/share\)\.$/);
      agent.mockRestore();
    });

    it.each([
      {
        case: "copies the folder quoted, inner quotes escaped",
        path: '/home/ada/my "work" audio',
        writes: ok,
        shown: "Path copied — paste after cd in Terminal",
        copied: '"/home/ada/my \\"work\\" audio"',
      },
      {
        case: "says when the clipboard refuses",
        path: RECORDINGS,
        writes: no,
        shown: "Could not copy path",
        copied: `"${RECORDINGS}"`,
      },
    ])("$case", async ({ path, writes, shown, copied }) => {
      const writeText = vi.fn(writes);
      Object.defineProperty(navigator, "clipboard", { value: { writeText }, configurable: true });
      document.execCommand = () => false;
      installShell({ get_meeting_recordings_dir: answer(path) });
      await open();
      await act(async () => button("save-audio-row-action")?.click());
      expect(writeText).toHaveBeenCalledWith(copied);
      expect(textOf("save-audio-row-outcome")).toBe(shown);
    });
  });

  describe("the diagnostic log row", () => {
    it.each([
      { state: "waiting", shell: { get_capture_trace_log_path: pending }, status: "Resolving path…", enabled: false },
      { state: "known", shell: {}, status: LOG, enabled: true },
      {
        state: "failed",
        shell: { get_capture_trace_log_path: refuse("Could not resolve log directory: no home") },
        status: "Log file unavailable",
        enabled: false,
      },
      {
        state: "blank",
        shell: { get_capture_trace_log_path: answer("") },
        status: "Log file unavailable",
        enabled: false,
      },
    ])("shows the log path $state", async ({ shell, status, enabled }) => {
      installShell(shell);
      await open();
      expect(textOf("trace-log-row-status")).toBe(status);
      expect(button("trace-log-row-action")?.disabled).toBe(!enabled);
    });

    it("exports, shows the copy in the file manager and says so in the middle of the window; busy meanwhile", async () => {
      let finish!: (path: string) => void;
      const shell = installShell({ export_capture_trace_log: () => new Promise((resolve) => (finish = resolve)) });
      await open();
      await act(async () => button("trace-log-row-action")?.click());
      expect([textOf("trace-log-row-action"), button("trace-log-row-action")?.disabled]).toEqual([
        "Resolving path…",
        true,
      ]);
      await act(async () => finish(EXPORTED));
      expect(shell.reveal).toHaveBeenCalledWith(EXPORTED);
      expect(uiStore.getState()).toMatchObject({
        toastMessage: "Log saved to Downloads and shown in your file manager",
        toastPlacement: "center",
      });
      expect([textOf("trace-log-row-action"), byTestId("trace-log-row-outcome")]).toEqual(["Download log", null]);
    });

    it("names the saved copy when no file manager can show it", async () => {
      const shell = installShell({ export_capture_trace_log: answer(EXPORTED) });
      shell.reveal.mockRejectedValueOnce("No file manager is set up to show /home/ada/Downloads");
      await open();
      await act(async () => button("trace-log-row-action")?.click());
      expect(uiStore.getState().toastMessage).toBe(`Log saved to ${EXPORTED}`);
    });

    it.each([
      { error: "Capture trace log is empty.", shown: "No log yet — start a recording first" },
      { error: "Could not read capture log: Permission denied", shown: "Could not export log" },
      { error: "", shown: "Could not export log" },
    ])("turns the failure '$error' into '$shown'", async ({ error, shown }) => {
      const shell = installShell({ export_capture_trace_log: refuse(error) });
      await open();
      await act(async () => button("trace-log-row-action")?.click());
      expect(textOf("trace-log-row-outcome")).toBe(shown);
      expect(shell.reveal).not.toHaveBeenCalled();
      expect(button("trace-log-row-action")?.disabled).toBe(false);
    });
  });

  describe("the system defaults", () => {
    it("shows both defaults with their details, and follows the change event and window focus", async () => {
      const shell = installShell({});
      await open();
      expect([textOf("system-default-mic-button"), byTestId("system-default-mic-button")?.title]).toEqual([
        "Desk Mic",
        "USB",
      ]);
      expect(textOf("system-default-speakers-button")).toBe("Speakers");
      shell.answers.get_default_audio_devices = answer({ input: null, output: { label: "Headphones", detail: null } });
      await act(async () => shell.emit("default-audio-devices-changed", {}));
      expect([textOf("system-default-mic-button"), textOf("system-default-speakers-button")]).toEqual([
        "Unavailable",
        "Headphones",
      ]);
      shell.answers.get_default_audio_devices = answer({ input: { label: "Headset", detail: null }, output: null });
      await act(async () => window.dispatchEvent(new Event("focus")));
      expect([textOf("system-default-mic-button"), textOf("system-default-speakers-button")]).toEqual([
        "Headset",
        "Unavailable",
      ]);
    });

    it.each([
      { case: "opened", opening: answer(null), shown: "Sound settings opened — change input or output devices there" },
      {
        case: "failed with a text",
        opening: refuse("Failed to open sound settings: no settings program"),
        shown: "Failed to open sound settings: no settings program",
      },
    ])("opens the Sound settings: $case, then reads the defaults again", async ({ opening, shown }) => {
      const shell = installShell({ open_sound_settings: opening });
      await open();
      shell.answers.get_default_audio_devices = answer({ input: { label: "New Mic", detail: null }, output: null });
      await act(async () => button("system-default-speakers-button")?.click());
      expect(textOf("sound-settings-status")).toBe(shown);
      expect(textOf("system-default-mic-button")).toBe("New Mic");
    });
  });

  it("outside the desktop shell has no speakers row, no buttons for files and says they are desktop-only", async () => {
    await open();
    expect(byTestId("system-default-speakers")).toBeNull();
    expect([byTestId("save-audio-row-action"), byTestId("trace-log-row-action"), byTestId("update-row")]).toEqual([
      null,
      null,
      null,
    ]);
    expect([textOf("save-audio-row-status"), textOf("trace-log-row-status")]).toEqual([
      "Desktop app only",
      "Desktop app only",
    ]);
  });

  describe("the languages", () => {
    it("switches the whole dialog to Chinese at once, with the note language following, and back", async () => {
      installShell({});
      await open();
      const select = byTestId("ui-language") as HTMLSelectElement;
      await act(async () => {
        select.value = "zh";
        select.dispatchEvent(new Event("change", { bubbles: true }));
      });
      expect(notesStore.getState().settings).toMatchObject({ uiLocale: "zh", enhancedNoteLanguage: "zh" });
      expect([textOf("settings-dialog")?.startsWith("设置"), document.documentElement.lang]).toEqual([true, "zh-CN"]);
      expect(byTestId("settings-close")?.getAttribute("aria-label")).toBe("关闭设置");
      expect(byTestId("note-language-button")?.dataset.language).toBe("zh");
      await act(async () => {
        select.value = "en";
        select.dispatchEvent(new Event("change", { bubbles: true }));
      });
      expect([
        document.getElementById("settings-title")?.textContent,
        byTestId("note-language-button")?.dataset.language,
      ]).toEqual(["Settings", "en"]);
    });

    it("searches the note languages and stores the chosen one", async () => {
      await open();
      await act(async () => button("note-language-button")?.click());
      const search = byTestId("note-language-search") as HTMLInputElement;
      const type = (text: string) =>
        act(async () => {
          Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, "value")?.set?.call(search, text);
          search.dispatchEvent(new Event("input", { bubbles: true }));
        });
      await type("klingon");
      expect(textOf("note-language-empty")).toBe("No matching language");
      await type("span");
      const options = [...document.querySelectorAll<HTMLElement>("[data-testid=note-language-option]")];
      expect(options.map((option) => option.dataset.language)).toEqual(["es"]);
      await act(async () => options[0].click());
      expect(notesStore.getState().settings.enhancedNoteLanguage).toBe("es");
      expect([textOf("note-language-button"), byTestId("note-language-menu")]).toEqual(["Español", null]);
    });

    it("stores the transcription language and hands it to the running transcription", async () => {
      await open();
      const select = byTestId("transcription-language") as HTMLSelectElement;
      expect([...select.options].map((option) => option.value)).toEqual(["Multi", "English", "中文"]);
      await act(async () => {
        select.value = "中文";
        select.dispatchEvent(new Event("change", { bubbles: true }));
      });
      expect(notesStore.getState().settings.defaultLanguage).toBe("中文");
      expect(capture.applyTranscriptLanguageChange).toHaveBeenCalledTimes(1);
    });
  });

  it.each([
    {
      case: "configured",
      config: { apiBase: "https://api.example.com" },
      warning: false,
      hint: "Live transcripts are made by the Kestova Tandrel cloud service.",
    },
    {
      case: "not configured",
      config: {},
      warning: true,
      hint: "Kestova Tandrel is not configured. Set VITE_KESTOVA_API_BASE when building the app.",
    },
  ])("draws the transcription engine badge $case", async ({ config, warning, hint }) => {
    installShell({}, config);
    await open();
    expect(byTestId("transcription-engine-badge")?.classList.contains("settings-badge-warning")).toBe(warning);
    expect(byTestId("transcription-engine-row-label")?.title).toBe(hint);
  });

  it("closes on Escape, but not while a confirmation stands above it", async () => {
    await open();
    await act(async () =>
      uiStore.setState({ confirmDialog: { title: "Update available", message: "Version 2.1.0 is available." } }),
    );
    await act(async () => window.dispatchEvent(new KeyboardEvent("keydown", { key: "Escape" })));
    expect(byTestId("settings-dialog")).not.toBeNull();
    await act(async () => uiStore.setState({ confirmDialog: null }));
    await act(async () => window.dispatchEvent(new KeyboardEvent("keydown", { key: "Escape" })));
    expect(byTestId("settings-dialog")).toBeNull();
  });
});

async function ok(): Promise<void> {}
async function no(): Promise<void> {
  throw new Error("Write permission denied.");
}
