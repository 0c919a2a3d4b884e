// A card under the title bar that offers one thing: its text, the action and "Not now". It
// asks nothing modal of the user: the window goes on working under it.
interface OfferCardProps {
  text: string;
  acceptLabel: string;
  dismissLabel: string;
  onAccept(): void;
  onDismiss(): void;
  testId: string;
}

export function OfferCard({ text, acceptLabel, dismissLabel, onAccept, onDismiss, testId }: OfferCardProps) {
  const textId = `${testId}-text`;
  return (
    <section className="offer-card" role="dialog" aria-labelledby={textId} data-testid={testId}>
      <p id={textId} className="offer-card-text">
        {text}
      </p>
      <div className="offer-card-actions">
        <button type="button" className="shell-primary-btn" data-testid={`${testId}-accept`} onClick={onAccept}>
          {acceptLabel}
        </button>
        <button type="button" className="shell-secondary-btn" data-testid={`${testId}-dismiss`} onClick={onDismiss}>
          {dismissLabel}
        </button>
      </div>
    </section>
  );
}
