// The offer to record a call that another app has started: a card under the title bar with
// "Record" and "Not now".
import { useStore } from "zustand";
import { supplementaryText } from "../../strings/supplementaryTexts";
import { useLocale } from "../../window/hooks";
import { callOfferStore, dismissCallOffer } from "../callPrompt";
import { recordCallOffer } from "../windowCallPrompt";

export function CallPromptCard() {
  useLocale();
  const offer = useStore(callOfferStore, (state) => state.offer);
  if (!offer) return null;
  const app = offer.application || supplementaryText("callOfferUnknownApp");
  return (
    <section className="call-prompt" role="dialog" aria-labelledby="call-prompt-text" data-testid="call-prompt">
      <p id="call-prompt-text" className="call-prompt-text">
        {supplementaryText("callOffer", { app })}
      </p>
      <div className="call-prompt-actions">
        <button
          type="button"
          className="shell-primary-btn"
          data-testid="call-prompt-record"
          onClick={() => void recordCallOffer()}
        >
          {supplementaryText("callOfferRecord")}
        </button>
        <button
          type="button"
          className="shell-secondary-btn"
          data-testid="call-prompt-dismiss"
          onClick={() => dismissCallOffer()}
        >
          {supplementaryText("callOfferNotNow")}
        </button>
      </div>
    </section>
  );
}
