// The small spinner of the capture views' busy states.
export function Spinner() {
  return <span className="capture-spinner" aria-hidden="true" />;
}
