// The launcher lives in plain JavaScript for the end-to-end suites; interface tests import it from here.
export { referenceServiceBinary, startReferenceService } from "./referenceService.mjs";
export type { ReferenceService, ReferenceServiceOptions } from "./referenceService.mjs";
