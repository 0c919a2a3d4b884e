// The offer to record a call that another app has started.
import { useStore } from "zustand";
import { supplementaryText } from "../../strings/supplementaryTexts";
import { OfferCard } from "../../window/components/OfferCard";
import { useLocale } from "../../window/hooks";
import { callOfferStore, dismissCallOffer } from "../callPrompt";
import { recordCallOffer } from "../windowCallPrompt";

export function CallPromptCard() {
  useLocale();
  const offer = useStore(callOfferStore, (state) => state.offer);
  if (!offer) return null;
  return (
    <OfferCard
      text={supplementaryText("callOffer", { app: offer.application || supplementaryText("callOfferUnknownApp") })}
      acceptLabel={supplementaryText("callOfferRecord")}
      dismissLabel={supplementaryText("callOfferNotNow")}
      onAccept={() => void recordCallOffer()}
      onDismiss={() => dismissCallOffer()}
      testId="call-prompt"
    />
  );
}
