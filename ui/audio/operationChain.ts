// One queue for all audio work of a router: each operation starts after the previous one has
// settled, whether it succeeded or failed.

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
