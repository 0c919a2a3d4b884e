// A first-in first-out queue of float samples, kept as the blocks they arrived in.
export class SampleQueue {
  private blocks: Float32Array[] = [];
  private head = 0;
  private total = 0;

  get length(): number {
    return this.total;
  }

  push(block: Float32Array): void {
    if (block.length === 0) return;
    this.blocks.push(block);
    this.total += block.length;
  }

  /** Removes and returns the oldest `count` samples; the caller checks `length` first. */
  take(count: number): Float32Array {
    const out = new Float32Array(count);
    let filled = 0;
    while (filled < count) {
      const block = this.blocks[0];
      const n = Math.min(count - filled, block.length - this.head);
      out.set(block.subarray(this.head, this.head + n), filled);
      filled += n;
      this.head += n;
      if (this.head === block.length) {
        this.blocks.shift();
        this.head = 0;
      }
    }
    this.total -= count;
    return out;
  }

  /** Drops the oldest samples so that at most `limit` remain. */
  keepNewest(limit: number): void {
    let excess = this.total - limit;
    while (excess > 0) {
      const available = this.blocks[0].length - this.head;
      if (available <= excess) {
        this.blocks.shift();
        this.head = 0;
        this.total -= available;
        excess -= available;
      } else {
        this.head += excess;
        this.total -= excess;
        excess = 0;
      }
    }
  }
}
