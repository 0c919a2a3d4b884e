// The proof key of a code sign-in (S256): a random verifier that stays in the program until the
// code is exchanged, and the challenge that goes out with the sign-in address. A code that
// reaches the program from anyone else's sign-in was issued for another challenge and cannot
// be exchanged with this verifier.
export interface ProofKey {
  verifier: string;
  challenge: string;
}

function base64Url(bytes: Uint8Array): string {
  return btoa(String.fromCharCode(...bytes))
    .replace(/\+/g, "-")
    .replace(/\//g, "_")
    .replace(/=+$/, "");
}

export async function createProofKey(): Promise<ProofKey> {
  const verifier = base64Url(crypto.getRandomValues(new Uint8Array(32)));
  const digest = await crypto.subtle.digest("SHA-256", new TextEncoder().encode(verifier));
  return { verifier, challenge: base64Url(new Uint8Array(digest)) };
}
