// The settings' "Calls" section: whether a call another app starts brings the offer to record,
// and, for each app seen using the microphone, whether it does.
import type { CallAppChoice } from "../notes/noteSettings";
import { notesStore } from "../notes/notesStore";
import { t } from "../strings/i18n";
import { useNotes } from "../window/hooks";
import { SettingsRow } from "./SettingsRow";
import { SettingsSection } from "./SettingsSection";

function setAppChoice(key: string, choice: CallAppChoice): void {
  const { callApps } = notesStore.getState().settings;
  notesStore.getState().updateSettings({ callApps: { ...callApps, [key]: choice } });
}

function CallAppList({ apps }: { apps: Readonly<Record<string, CallAppChoice>> }) {
  const entries = Object.entries(apps).sort(([, a], [, b]) => a.name.localeCompare(b.name));
  if (entries.length === 0) return null;
  return (
    <fieldset className="settings-call-apps" data-testid="call-apps">
      <legend className="ui-subheading">{t("callPrompt.appsTitle")}</legend>
      <p className="ui-micro">{t("callPrompt.appsHint")}</p>
      {entries.map(([key, choice]) => (
        <label key={key} className="ui-body settings-call-app" data-testid={`call-app-${key}`}>
          <input
            type="checkbox"
            checked={choice.ask}
            aria-label={t("callPrompt.askFor", { app: choice.name })}
            onChange={(event) => setAppChoice(key, { ...choice, ask: event.target.checked })}
          />
          {choice.name}
        </label>
      ))}
    </fieldset>
  );
}

export function CallsSection() {
  const enabled = useNotes((state) => state.settings.offerRecordingOnCalls);
  const apps = useNotes((state) => state.settings.callApps);
  return (
    <SettingsSection id="settings-calls" title={t("callPrompt.sectionTitle")}>
      <SettingsRow
        label={t("callPrompt.offerToRecord")}
        controlId="settings-call-prompt"
        hint={t("callPrompt.sectionHint")}
        testId="call-prompt-row"
        control={
          <input
            id="settings-call-prompt"
            type="checkbox"
            role="switch"
            className="settings-switch"
            checked={enabled}
            data-testid="call-prompt-switch"
            onChange={(event) => notesStore.getState().updateSettings({ offerRecordingOnCalls: event.target.checked })}
          />
        }
      />
      {enabled && <CallAppList apps={apps} />}
    </SettingsSection>
  );
}
