// What the settings' "Transcription engine" row shows: the connected service's local recogniser
// once it has said which one it runs, else nothing (the row then keeps its cloud badge).
import { createStore } from "zustand/vanilla";
import { fetchLocalRecogniser } from "../service/recogniserClient";

export interface ServiceRecogniserState {
  localName: string | null;
}

export const serviceRecogniserStore = createStore<ServiceRecogniserState>(() => ({ localName: null }));

let latest = 0;

/** Asks the service again; an answer that comes after a newer request's is dropped. */
export async function refreshServiceRecogniser(fetch = fetchLocalRecogniser): Promise<void> {
  const mine = ++latest;
  const localName = await fetch();
  if (mine === latest) serviceRecogniserStore.setState({ localName });
}
