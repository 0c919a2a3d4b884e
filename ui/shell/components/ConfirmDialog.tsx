// The pending confirmation. Escape and the backdrop answer "no"; with a checkbox the confirm
// button waits for the tick.
import { useState } from "react";
import { t } from "../../strings/i18n";
import { answerConfirm } from "../../window/confirm";
import { useLocale, useUi } from "../../window/hooks";
import type { ConfirmRequest } from "../../window/uiStore";
import { ModalDialog } from "../../window/components/ModalDialog";

function Dialog({ request }: { request: ConfirmRequest }) {
  // A new request starts unticked: the tick belongs to the request it was given for.
  const [tick, setTick] = useState<{ request: ConfirmRequest; ticked: boolean } | null>(null);
  const ticked = tick?.request === request && tick.ticked;
  const setTicked = (value: boolean) => setTick({ request, ticked: value });
  const danger = request.tone === "danger";
  return (
    <ModalDialog
      titleId="confirm-title"
      title={request.title}
      onDismiss={() => answerConfirm(false)}
      role="alertdialog"
      backdropTestId="confirm-backdrop"
      data-testid="confirm-dialog"
    >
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
    </ModalDialog>
  );
}

export function ConfirmDialog() {
  useLocale();
  const request = useUi((state) => state.confirmDialog);
  return request ? <Dialog request={request} /> : null;
}
