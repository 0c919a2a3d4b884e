// Where the sign-in screen's links lead: the maker's legal pages, and the web application,
// where Kestova accounts are made.
import { assertKestovaApiConfigured } from "../service/configurationErrors";

export const MAKER_WEBSITE = "https://www.kestova.com";
export const TERMS_OF_SERVICE_URL = `${MAKER_WEBSITE}/terms-of-service`;
export const PRIVACY_POLICY_URL = `${MAKER_WEBSITE}/privacy-policy`;

/** The web application's address; fails with the configuration error when none is configured. */
export function createAccountUrl(): string {
  return `${assertKestovaApiConfigured()}/`;
}
