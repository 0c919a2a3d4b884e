// The chunks of one track that were sent but that the service has not yet said it holds. A
// resumed meeting names the next chunk it wants; the ones from there on are sent again, the
// older ones are forgotten. Without such word the newest `limit` are kept, the oldest dropped.

export interface SentChunk {
  seq: number;
  /** Base64 of the chunk's samples, as sent. */
  data: string;
}

export class UnconfirmedChunks {
  private chunks: SentChunk[] = [];

  constructor(private readonly limit: number) {}

  keep(chunk: SentChunk): void {
    this.chunks.push(chunk);
    if (this.chunks.length > this.limit) this.chunks.splice(0, this.chunks.length - this.limit);
  }

  /** The service holds every chunk before `nextSeq`: those are forgotten, the rest returned in order. */
  from(nextSeq: number): SentChunk[] {
    this.chunks = this.chunks.filter((chunk) => chunk.seq >= nextSeq);
    return [...this.chunks];
  }

  clear(): void {
    this.chunks = [];
  }
}
