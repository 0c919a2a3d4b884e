// window/ holds what every view of a window shares: this view store, toasts, confirmations, navigation, page hooks, the dialog frame and icons.
// The views and overlays of the main window: which content shows, the side menu, the settings
// dialog, the note's more menu, the pending confirmation, the current toast, a running send and
// the note's transcript panel.
import { createStore } from "zustand/vanilla";

export type MainView = "home" | "note" | "sentSuccess";
export type ToastPlacement = "top" | "center";
export type ConfirmTone = "default" | "danger";

export interface ConfirmRequest {
  title: string;
  message: string;
  confirmLabel?: string;
  cancelLabel?: string;
  tone?: ConfirmTone;
  /** When set, the confirm button is enabled only while this box is ticked. */
  checkboxLabel?: string;
}

export interface TranscriptFocus {
  lineId: string;
  /** The line's text, for finding it when the service gave its lines new ids. */
  text: string;
}

export interface UiState {
  currentView: MainView;
  sidebarOpen: boolean;
  /** The search field is asked for: the side menu focuses it and clears this. */
  searchRequested: boolean;
  settingsOpen: boolean;
  moreMenuOpen: boolean;
  noteViewMode: string;
  confirmDialog: ConfirmRequest | null;
  toastMessage: string | null;
  toastPlacement: ToastPlacement;
  /** The note being sent to Kestova, while its send runs. */
  sendingNoteId: string | null;
  /** The transcript panel of the note is open. */
  transcriptExpanded: boolean;
  transcriptPanelHeightPx: number;
  /** The transcript line a search result pointed at, shown and marked while the panel stays open. */
  transcriptFocus: TranscriptFocus | null;
  agentPanelExpanded: boolean;

  /** Switching the content also closes the side menu and the more menu. */
  setCurrentView(view: MainView): void;
  setSidebarOpen(open: boolean): void;
  toggleSidebar(): void;
  /** Opens the side menu with its search field focused. */
  requestSearch(): void;
  setSearchRequested(requested: boolean): void;
  setSettingsOpen(open: boolean): void;
  setMoreMenuOpen(open: boolean): void;
  setNoteViewMode(mode: string): void;
  /** Closing the panel also forgets the line it was opened at. */
  setTranscriptExpanded(expanded: boolean): void;
  /** Opens the transcript panel at the line. */
  focusTranscriptLine(focus: TranscriptFocus): void;
  setTranscriptPanelHeightPx(height: number): void;
  setAgentPanelExpanded(expanded: boolean): void;
}

export const INITIAL_NOTE_VIEW_MODE = "my_notes";
export const DEFAULT_TRANSCRIPT_PANEL_HEIGHT_PX = 352;

export function createUiStore() {
  return createStore<UiState>()((set) => ({
    currentView: "home",
    sidebarOpen: false,
    searchRequested: false,
    settingsOpen: false,
    moreMenuOpen: false,
    noteViewMode: INITIAL_NOTE_VIEW_MODE,
    confirmDialog: null,
    toastMessage: null,
    toastPlacement: "top",
    sendingNoteId: null,
    transcriptExpanded: false,
    transcriptPanelHeightPx: DEFAULT_TRANSCRIPT_PANEL_HEIGHT_PX,
    transcriptFocus: null,
    agentPanelExpanded: false,

    setCurrentView: (currentView) => set({ currentView, sidebarOpen: false, moreMenuOpen: false }),
    setSidebarOpen: (sidebarOpen) => set({ sidebarOpen }),
    toggleSidebar: () => set((state) => ({ sidebarOpen: !state.sidebarOpen })),
    requestSearch: () => set({ sidebarOpen: true, searchRequested: true }),
    setSearchRequested: (searchRequested) => set({ searchRequested }),
    setSettingsOpen: (settingsOpen) => set({ settingsOpen }),
    setMoreMenuOpen: (moreMenuOpen) => set({ moreMenuOpen }),
    setNoteViewMode: (noteViewMode) => set({ noteViewMode }),
    setTranscriptExpanded: (transcriptExpanded) =>
      set(transcriptExpanded ? { transcriptExpanded } : { transcriptExpanded, transcriptFocus: null }),
    focusTranscriptLine: (transcriptFocus) => set({ transcriptExpanded: true, transcriptFocus }),
    setTranscriptPanelHeightPx: (transcriptPanelHeightPx) => set({ transcriptPanelHeightPx }),
    setAgentPanelExpanded: (agentPanelExpanded) => set({ agentPanelExpanded }),
  }));
}

export type UiStore = ReturnType<typeof createUiStore>;

export const uiStore: UiStore = createUiStore();
