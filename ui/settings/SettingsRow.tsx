// One row of the settings: a label with an optional icon, an optional control at the right, and
// an optional status under the label. Status and hint together (status first, an empty line
// between) are the label's tooltip. A row that reports the progress of something the user
// started reveals its status: each new status is scrolled into the dialog's view, so a long one
// is not cut off by the dialog's edge.
import { useLayoutEffect, useRef, type ReactNode } from "react";

interface SettingsRowProps {
  label: string;
  /** Ties the label to the row's control. */
  controlId?: string;
  icon?: ReactNode;
  status?: string | null;
  /** Scroll each new status into view. */
  revealStatus?: boolean;
  hint?: string;
  control?: ReactNode;
  testId?: string;
  children?: ReactNode;
}

export function rowTooltip(status: string | null | undefined, hint: string | undefined): string | undefined {
  const parts = [status, hint].filter((part): part is string => Boolean(part));
  return parts.length ? parts.join("\n\n") : undefined;
}

function RowStatus({ text, reveal, testId }: { text: string; reveal: boolean; testId?: string }) {
  const node = useRef<HTMLSpanElement>(null);
  useLayoutEffect(() => {
    if (reveal) node.current?.scrollIntoView?.({ block: "nearest" });
  }, [text, reveal]);
  return (
    <span ref={node} className="settings-row-status ui-micro" role="status" data-testid={testId && `${testId}-status`}>
      {text}
    </span>
  );
}

export function SettingsRow({
  label,
  controlId,
  icon,
  status,
  revealStatus = false,
  hint,
  control,
  testId,
  children,
}: SettingsRowProps) {
  const tooltip = rowTooltip(status, hint);
  return (
    <div className="settings-row" data-testid={testId}>
      <div className="settings-row-main">
        <div className="settings-row-text">
          {controlId ? (
            <label
              className="settings-row-label ui-subheading"
              htmlFor={controlId}
              title={tooltip}
              data-testid={testId && `${testId}-label`}
            >
              {icon}
              {label}
            </label>
          ) : (
            <span
              className="settings-row-label ui-subheading"
              title={tooltip}
              data-testid={testId && `${testId}-label`}
            >
              {icon}
              {label}
            </span>
          )}
          {status && <RowStatus text={status} reveal={revealStatus} testId={testId} />}
        </div>
        {control && <div className="settings-row-control">{control}</div>}
      </div>
      {children}
    </div>
  );
}
