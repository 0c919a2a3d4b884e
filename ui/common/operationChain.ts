// common/ holds the small helpers audio and transcription share: this chain, the capture trace, the client platform.
// One queue for a part's work (the audio router's, the transcription controller's, the local
// recording's): each operation starts after the previous one has settled, whether it succeeded or failed.

export interface OperationChain {
  run<T>(operation: () => Promise<T>): Promise<T>;
}

export function createOperationChain(): OperationChain {
  let tail: Promise<unknown> = Promise.resolve();
  return {
    run(operation) {
      const result = tail.then(operation);
      tail = result.then(
        () => undefined,
        () => undefined,
      );
      return result;
    },
  };
}
