// The settings' "Calendars" section: the user's calendars with how their last read went, each
// removable, and a form to add one by its address or a local file. An address is a secret: the
// screen shows only its host or file name.
import { useState, type FormEvent } from "react";
import { useStore } from "zustand";
import { calendarStore, type FeedStatus } from "../calendar/calendarStore";
import { addressLabel, CALENDAR_COLOURS, type CalendarSource } from "../calendar/calendarSources";
import { windowCalendars } from "../calendar/windowCalendar";
import { getLocale } from "../strings/i18n";
import { supplementaryText } from "../strings/supplementaryTexts";
import { useLocale } from "../window/hooks";
import { SettingsSection } from "./SettingsSection";

function statusText(status: FeedStatus | undefined): string {
  if (status?.reading) return supplementaryText("calendarReading");
  if (status?.error) return supplementaryText("calendarFailed", { reason: status.error });
  if (!status?.fetchedAt) return supplementaryText("calendarNeverRead");
  const time = new Intl.DateTimeFormat(getLocale() === "zh" ? "zh-CN" : "en", {
    month: "short",
    day: "numeric",
    hour: "2-digit",
    minute: "2-digit",
    hourCycle: "h23",
  }).format(new Date(status.fetchedAt));
  return supplementaryText("calendarUpdatedAt", { time });
}

function CalendarRow({ source, status }: { source: CalendarSource; status: FeedStatus | undefined }) {
  const failed = Boolean(status?.error) && !status?.reading;
  return (
    <li className="settings-calendar" data-testid="calendar-row">
      <span className="settings-calendar-dot" style={{ background: source.colour }} aria-hidden="true" />
      <div className="settings-calendar-text">
        <span className="ui-subheading">{source.name}</span>
        <span className="ui-micro">{addressLabel(source.address)}</span>
        <span
          className={
            failed ? "ui-micro settings-calendar-status settings-calendar-failed" : "ui-micro settings-calendar-status"
          }
          role="status"
          data-testid="calendar-status"
        >
          {statusText(status)}
        </span>
      </div>
      <button
        type="button"
        className="shell-secondary-btn settings-calendar-remove"
        data-testid="calendar-remove"
        onClick={() => windowCalendars.remove(source.id)}
      >
        {supplementaryText("calendarRemove", { name: source.name })}
      </button>
    </li>
  );
}

function AddCalendarForm() {
  const [name, setName] = useState("");
  const [address, setAddress] = useState("");
  const [colour, setColour] = useState<string>(CALENDAR_COLOURS[0].value);
  const [problem, setProblem] = useState<string | null>(null);
  const [adding, setAdding] = useState(false);
  const submit = async (event: FormEvent) => {
    event.preventDefault();
    if (!name.trim()) return setProblem(supplementaryText("calendarNameRequired"));
    if (!address.trim()) return setProblem(supplementaryText("calendarAddressRequired"));
    setProblem(null);
    setAdding(true);
    try {
      await windowCalendars.add({ name: name.trim(), colour, address });
      setName("");
      setAddress("");
    } finally {
      setAdding(false);
    }
  };
  return (
    <form className="settings-calendar-form" data-testid="calendar-form" onSubmit={(event) => void submit(event)}>
      <CalendarTextField id="calendar-name" label={supplementaryText("calendarName")} value={name} onChange={setName} />
      <CalendarTextField
        id="calendar-address"
        label={supplementaryText("calendarAddress")}
        value={address}
        onChange={setAddress}
        secret={{ placeholder: supplementaryText("calendarAddressPlaceholder") }}
      />
      <label className="ui-micro" htmlFor="calendar-colour">
        {supplementaryText("calendarColour")}
      </label>
      <select
        id="calendar-colour"
        className="settings-select"
        value={colour}
        data-testid="calendar-colour"
        onChange={(event) => setColour(event.target.value)}
      >
        {CALENDAR_COLOURS.map((option) => (
          <option key={option.value} value={option.value}>
            {supplementaryText(option.name)}
          </option>
        ))}
      </select>
      {problem && (
        <p className="ui-micro settings-calendar-failed" role="alert" data-testid="calendar-form-problem">
          {problem}
        </p>
      )}
      <button type="submit" className="shell-primary-btn" disabled={adding} data-testid="calendar-add">
        {adding ? supplementaryText("calendarAdding") : supplementaryText("calendarAdd")}
      </button>
    </form>
  );
}

/** A labelled text box of the add form; a secret one (the subscription address) is masked and never autocompleted. */
function CalendarTextField(props: {
  id: string;
  label: string;
  value: string;
  onChange: (value: string) => void;
  secret?: { placeholder: string };
}) {
  const { id, label, value, onChange, secret } = props;
  return (
    <>
      <label className="ui-micro" htmlFor={id}>
        {label}
      </label>
      <input
        id={id}
        className="settings-input"
        value={value}
        data-testid={id}
        onChange={(event) => onChange(event.target.value)}
        {...(secret && { type: "password", autoComplete: "off", spellCheck: false, placeholder: secret.placeholder })}
      />
    </>
  );
}

export function CalendarsSection() {
  useLocale();
  const sources = useStore(calendarStore, (state) => state.sources);
  const status = useStore(calendarStore, (state) => state.status);
  return (
    <SettingsSection id="settings-calendars" title={supplementaryText("calendarsSection")}>
      <p className="ui-micro">{supplementaryText("calendarsHint")}</p>
      {sources.length > 0 && (
        <ul className="settings-calendars" data-testid="calendar-list">
          {sources.map((source) => (
            <CalendarRow key={source.id} source={source} status={status[source.id]} />
          ))}
        </ul>
      )}
      <AddCalendarForm />
    </SettingsSection>
  );
}
