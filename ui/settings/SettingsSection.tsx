// A titled group of settings rows, with an optional information tooltip beside the title.
import type { ReactNode } from "react";
import { InfoIcon } from "./settingsIcons";

interface SettingsSectionProps {
  id: string;
  title: string;
  info?: string;
  children: ReactNode;
}

export function SettingsSection({ id, title, info, children }: SettingsSectionProps) {
  return (
    <section className="settings-section" aria-labelledby={id} data-testid={id}>
      <h3 id={id} className="settings-section-title">
        {title}
        {info && (
          <span className="settings-info" role="img" aria-label={info} title={info} data-testid="section-info">
            <InfoIcon />
          </span>
        )}
      </h3>
      {children}
    </section>
  );
}
