// Confirmations: one dialog at a time, answered with true or false. A new request answers the
// pending one with false.
import { uiStore, type ConfirmRequest, type UiStore } from "./uiStore";

export function createConfirmer(store: UiStore) {
  let answerPending: ((confirmed: boolean) => void) | null = null;

  function answerConfirm(confirmed: boolean): void {
    const answer = answerPending;
    answerPending = null;
    store.setState({ confirmDialog: null });
    answer?.(confirmed);
  }

  function requestConfirm(request: ConfirmRequest): Promise<boolean> {
    const earlier = answerPending;
    answerPending = null;
    earlier?.(false);
    return new Promise<boolean>((resolve) => {
      answerPending = resolve;
      store.setState({ confirmDialog: request });
    });
  }

  return { requestConfirm, answerConfirm };
}

export const { requestConfirm, answerConfirm } = createConfirmer(uiStore);
