// The frame the dialogs over the main window share: the backdrop, the box with its title and,
// where a close label is given, a close button. A click on the backdrop dismisses it, and so
// does Escape unless `escapeCloses` is false (for instance while a confirmation stands above
// it). Other attributes (test ids, descriptions, busy state) go to the box.
import { useEffect, type HTMLAttributes, type ReactNode } from "react";
import { CloseIcon } from "./icons";

type ModalDialogProps = Omit<HTMLAttributes<HTMLDivElement>, "title" | "role"> & {
  titleId: string;
  title: ReactNode;
  onDismiss: () => void;
  escapeCloses?: boolean;
  role?: "dialog" | "alertdialog";
  backdropTestId?: string;
  close?: { label: string; tooltip?: string; testId?: string; disabled?: boolean };
  children: ReactNode;
};

export function ModalDialog({
  titleId,
  title,
  onDismiss,
  escapeCloses = true,
  role = "dialog",
  backdropTestId,
  close,
  className,
  children,
  ...boxAttributes
}: ModalDialogProps) {
  useEffect(() => {
    if (!escapeCloses) return;
    const onKeyDown = (event: KeyboardEvent) => {
      if (event.key === "Escape") onDismiss();
    };
    window.addEventListener("keydown", onKeyDown);
    return () => window.removeEventListener("keydown", onKeyDown);
  }, [escapeCloses, onDismiss]);
  return (
    <div
      className="ui-modal-overlay"
      data-testid={backdropTestId}
      onClick={(event) => event.target === event.currentTarget && onDismiss()}
    >
      <div
        {...boxAttributes}
        className={className ? `ui-modal ${className}` : "ui-modal"}
        role={role}
        aria-modal="true"
        aria-labelledby={titleId}
      >
        <div className="ui-modal-header">
          <h2 id={titleId} className="shell-dialog-title">
            {title}
          </h2>
          {close && (
            <button
              type="button"
              className="ui-icon-btn"
              aria-label={close.label}
              title={close.tooltip ?? close.label}
              disabled={close.disabled}
              data-testid={close.testId}
              onClick={onDismiss}
            >
              <CloseIcon />
            </button>
          )}
        </div>
        {children}
      </div>
    </div>
  );
}
