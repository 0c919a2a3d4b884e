// Whether the page is shown (document.visibilityState): a minimised or hidden window's page is
// "hidden", and whatever only the user would see can wait while it is.
export const isPageVisible = (): boolean => document.visibilityState !== "hidden";

/** Calls `onChange` whenever the page is shown or hidden; returns the function that stops. */
export function onPageVisibilityChange(onChange: () => void): () => void {
  document.addEventListener("visibilitychange", onChange);
  return () => document.removeEventListener("visibilitychange", onChange);
}
