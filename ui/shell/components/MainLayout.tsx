// The signed-in main window: side menu, title bar and content, with the dialogs (settings,
// template manager, confirmation, audio onboarding), the offers to record a call and to title a
// recording after the calendar's event, and the toast over them.
import { useEffect } from "react";
import { useUi } from "../../window/hooks";
import { quickNote } from "../../window/navigation";
import { attachFindShortcut, attachQuickNoteShortcut } from "../shortcuts";
import { uiStore } from "../../window/uiStore";
import { ConfirmDialog } from "./ConfirmDialog";
import { MainContent } from "./MainContent";
import { OnboardingDialog } from "../../audio/components/OnboardingDialog";
import { TemplateManager } from "../../templates/components/TemplateManager";
import { SettingsDialog } from "../../settings/SettingsDialog";
import { SideMenu } from "./SideMenu";
import { TitleBar } from "./TitleBar";
import { Toast } from "./Toast";
import { CallPromptCard } from "../../capture/components/CallPromptCard";
import { EventTitleCard } from "../../capture/components/EventTitleCard";
import { LivePill } from "../../capture/components/LivePill";

export function MainLayout() {
  const sidebarOpen = useUi((state) => state.sidebarOpen);
  useEffect(() => attachQuickNoteShortcut(window, () => void quickNote()), []);
  useEffect(() => attachFindShortcut(window, uiStore), []);
  return (
    <div className="ui-page" data-testid="main-layout">
      {sidebarOpen && <SideMenu />}
      <TitleBar navigation />
      <MainContent />
      <LivePill />
      <SettingsDialog />
      <TemplateManager />
      <ConfirmDialog />
      <OnboardingDialog />
      <CallPromptCard />
      <EventTitleCard />
      <Toast />
    </div>
  );
}
