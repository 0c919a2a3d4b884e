// The settings' "Calls" section: whether a call another app starts brings the offer to record,
// and, for each app seen using the microphone, whether it does.
import type { CallAppChoice } from "../notes/noteSettings";
import { notesStore } from "../notes/notesStore";
import { supplementaryText } from "../strings/supplementaryTexts";
import { useNotes } from "../window/hooks";
import { SettingsRow } from "./SettingsRow";
import { SettingsSection } from "./SettingsSection";

const NO_APPS: Readonly<Record<string, CallAppChoice>> = {};

function setAppChoice(key: string, choice: CallAppChoice): void {
  const callApps = notesStore.getState().settings.callApps ?? {};
  notesStore.getState().updateSettings({ callApps: { ...callApps, [key]: choice } });
}

function CallAppList({ apps }: { apps: Readonly<Record<string, CallAppChoice>> }) {
  const entries = Object.entries(apps).sort(([, a], [, b]) => a.name.localeCompare(b.name));
  if (entries.length === 0) return null;
  return (
    <fieldset className="settings-call-apps" data-testid="call-apps">
      <legend className="ui-subheading">{supplementaryText("callsAppsTitle")}</legend>
      <p className="ui-micro">{supplementaryText("callsAppsHint")}</p>
      {entries.map(([key, choice]) => (
        <label key={key} className="ui-body settings-call-app" data-testid={`call-app-${key}`}>
          <input
            type="checkbox"
            checked={choice.ask}
            aria-label={supplementaryText("callsAskFor", { app: choice.name })}
            onChange={(event) => setAppChoice(key, { ...choice, ask: event.target.checked })}
          />
          {choice.name}
        </label>
      ))}
    </fieldset>
  );
}

export function CallsSection() {
  const enabled = useNotes((state) => state.settings.offerRecordingOnCalls !== false);
  const apps = useNotes((state) => state.settings.callApps ?? NO_APPS);
  return (
    <SettingsSection id="settings-calls" title={supplementaryText("callsSection")}>
      <SettingsRow
        label={supplementaryText("callsOfferToRecord")}
        controlId="settings-call-prompt"
        hint={supplementaryText("callsHint")}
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
