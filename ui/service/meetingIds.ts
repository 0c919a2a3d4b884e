// Checks on meeting and output ids before they are sent; each call names itself in the error.

const DIGITS = /^\d+$/;
const UUID = /^[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}$/i;

export function requireDigits(id: string, what: string): string {
  if (!DIGITS.test(id)) throw new Error(`Invalid ${what}: ${id}`);
  return id;
}

export function requireDigitsOrUuid(id: string, what: string): string {
  if (!DIGITS.test(id) && !UUID.test(id)) throw new Error(`Invalid ${what}: ${id}`);
  return id;
}
