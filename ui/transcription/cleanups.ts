// The cleanups of side effects that are running, by name. Starting an effect under a name that
// is still running first cleans up the earlier one; `runAll` ends everything at once.
export class Cleanups {
  private readonly byName = new Map<string, () => void>();

  replace(name: string, cleanup: () => void): void {
    this.run(name);
    this.byName.set(name, cleanup);
  }

  run(name: string): void {
    const cleanup = this.byName.get(name);
    this.byName.delete(name);
    cleanup?.();
  }

  runAll(): void {
    for (const name of [...this.byName.keys()]) this.run(name);
  }
}
