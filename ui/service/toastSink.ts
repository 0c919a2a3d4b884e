// Where this layer's notices go. The app shell connects its toast here; until then notices
// are dropped.
export type ToastSink = (message: string) => void;

const dropNotice: ToastSink = () => {};
let sink: ToastSink = dropNotice;

/** Connects the shell's toast; `null` disconnects it again. */
export function setToastSink(next: ToastSink | null): void {
  sink = next ?? dropNotice;
}

export function showNotice(message: string): void {
  sink(message);
}
