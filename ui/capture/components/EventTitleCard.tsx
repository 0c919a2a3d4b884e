// The offer to title the note being recorded after the calendar event going on.
import { useStore } from "zustand";
import { supplementaryText } from "../../strings/supplementaryTexts";
import { OfferCard } from "../../window/components/OfferCard";
import { useLocale } from "../../window/hooks";
import { eventTitleOfferStore } from "../eventTitleOffer";
import { acceptEventTitle, dismissEventTitle } from "../windowEventTitleOffer";

export function EventTitleCard() {
  useLocale();
  const offer = useStore(eventTitleOfferStore, (state) => state.offer);
  if (!offer) return null;
  return (
    <OfferCard
      text={supplementaryText("eventTitleOffer", { title: offer.title })}
      acceptLabel={supplementaryText("eventTitleAccept")}
      dismissLabel={supplementaryText("callOfferNotNow")}
      onAccept={acceptEventTitle}
      onDismiss={dismissEventTitle}
      testId="event-title-offer"
    />
  );
}
