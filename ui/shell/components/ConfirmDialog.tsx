// The pending confirmation. Escape and the backdrop answer "no"; with a checkbox the confirm
// button waits for the tick.
import { useEffect, useState } from "react";
import { t } from "../../strings/i18n";
import { answerConfirm } from "../confirm";
import { useLocale, useUi } from "../hooks";
import type { ConfirmRequest } from "../uiStore";

function Dialog({ request }: { request: ConfirmRequest }) {
  // A new request starts unticked: the tick belongs to the request it was given for.
  const [tick, setTick] = useState<{ request: ConfirmRequest; ticked: boolean } | null>(null);
  const ticked = tick?.request === request && tick.ticked;
  const setTicked = (value: boolean) => setTick({ request, ticked: value });
  useEffect(() => {
    const onKeyDown = (event: KeyboardEvent) => {
      if (event.key === "Escape") answerConfirm(false);
    };
    window.addEventListener("keydown", onKeyDown);
    return () => window.removeEventListener("keydown", onKeyDown);
  }, []);
  const danger = request.tone === "danger";
  return (
    <div
      className="ui-modal-overlay"
      data-testid="confirm-backdrop"
      onClick={(event) => event.target === event.currentTarget && answerConfirm(false)}
    >
      <div
        className="ui-modal"
        role="alertdialog"
        aria-modal="true"
        aria-labelledby="confirm-title"
        data-testid="confirm-dialog"
      >
        <div className="ui-modal-header">
          <h2 id="confirm-title" className="shell-dialog-title">
            {request.title}
          </h2>
        </div>
        <div className="ui-modal-body">
          <p className="ui-body shell-confirm-message">{request.message}</p>
          {request.checkboxLabel && (
            <label className="ui-body shell-confirm-check">
              <input
                type="checkbox"
                checked={ticked}
                data-testid="confirm-checkbox"
                onChange={(event) => setTicked(event.target.checked)}
              />
              {request.checkboxLabel}
            </label>
          )}
        </div>
        <div className="ui-modal-footer">
          <button
            type="button"
            className={danger ? "shell-primary-btn shell-danger-btn" : "shell-primary-btn"}
            disabled={Boolean(request.checkboxLabel) && !ticked}
            data-testid="confirm-accept"
            onClick={() => answerConfirm(true)}
          >
            {request.confirmLabel ?? t("common.confirm")}
          </button>
          <button
            type="button"
            className="shell-secondary-btn"
            data-testid="confirm-cancel"
            onClick={() => answerConfirm(false)}
          >
            {request.cancelLabel ?? t("common.cancel")}
          </button>
        </div>
      </div>
    </div>
  );
}

export function ConfirmDialog() {
  useLocale();
  const request = useUi((state) => state.confirmDialog);
  return request ? <Dialog request={request} /> : null;
}
