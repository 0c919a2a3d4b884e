// Which window this page is: the main window, or the recording float (query "window=recording-float").
export const RECORDING_FLOAT_QUERY_VALUE = "recording-float";

export function isRecordingFloatWindow(search: string = window.location.search): boolean {
  return new URLSearchParams(search).get("window") === RECORDING_FLOAT_QUERY_VALUE;
}
