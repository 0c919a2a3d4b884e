// The intake of "kestova" links: the links that started the program, then every batch that a
// later start hands over. Each link of a batch goes, in order, to the link handler; after the
// batch the main window is brought back, whether or not a link was taken.
import type { Unlisten } from "../platform/bridge";

export interface DeepLinkOperations {
  getCurrentLinks(): Promise<string[]>;
  onOpenLinks(handler: (urls: string[]) => void): Promise<Unlisten>;
}

export interface DeepLinkIntakeParts {
  loadOperations(): Promise<DeepLinkOperations>;
  handleLink(url: string): unknown;
  restoreMainWindow(): Promise<unknown>;
  /** Told when the intake cannot be set up; it then stays off. */
  reportSetupFailure(error: unknown): void;
}

/** Starts the intake; returns the function that stops it. */
export function startDeepLinkIntake(parts: DeepLinkIntakeParts): () => void {
  let stopped = false;
  let unlisten: Unlisten | undefined;
  // Batches are handled one after another, in the order they arrived.
  let chain: Promise<void> = Promise.resolve();

  const handleBatch = (urls: string[]) => {
    chain = chain.then(async () => {
      for (const url of urls) {
        if (stopped) return;
        // A link that its handler refuses is that handler's business; the batch goes on.
        await Promise.resolve()
          .then(() => parts.handleLink(url))
          .catch(() => {});
      }
      if (!stopped) await parts.restoreMainWindow().catch(() => {});
    });
  };

  const setUp = async () => {
    const operations = await parts.loadOperations();
    const current = await operations.getCurrentLinks();
    if (stopped) return;
    if (current.length > 0) handleBatch(current);
    const stopListening = await operations.onOpenLinks(handleBatch);
    if (stopped) stopListening();
    else unlisten = stopListening;
  };
  setUp().catch((error: unknown) => parts.reportSetupFailure(error));

  return () => {
    stopped = true;
    unlisten?.();
  };
}
