// Release signing for the update suites: an Ed25519 key made for the test with Node's crypto
// (OpenSSL), written in the minisign format the program checks — the base64 of the public-key
// file, and the base64 of the signature file of a package.
import { createHash, generateKeyPairSync, randomBytes, sign } from "node:crypto";

const b64 = (bytes) => Buffer.from(bytes).toString("base64");

export function makeSigningKey() {
  const { publicKey, privateKey } = generateKeyPairSync("ed25519");
  const keyId = randomBytes(8);
  const rawPublic = Buffer.from(publicKey.export({ format: "jwk" }).x, "base64url");
  const publicKeyFile = `untrusted comment: minisign public key for a test\n${b64(Buffer.concat([Buffer.from("Ed"), keyId, rawPublic]))}\n`;
  return {
    /** Base64 of the two-line public-key file, as the program's update key setting takes it. */
    publicKey: b64(publicKeyFile),
    /**
     * Base64 of the signature file of `data`. `prehashed` signs its BLAKE2b-512 ("ED");
     * `shownComment` replaces the trusted comment after signing (a broken trusted comment).
     */
    sign(data, { prehashed = false, trustedComment = "timestamp:1765700000\tfile:update.deb", shownComment } = {}) {
      const message = prehashed ? createHash("blake2b512").update(data).digest() : data;
      const signature = sign(null, message, privateKey);
      const global = sign(null, Buffer.concat([signature, Buffer.from(trustedComment)]), privateKey);
      const algorithm = Buffer.from(prehashed ? "ED" : "Ed");
      const file = [
        "untrusted comment: signature from a test key",
        b64(Buffer.concat([algorithm, keyId, signature])),
        `trusted comment: ${shownComment ?? trustedComment}`,
        b64(global),
        "",
      ].join("\n");
      return b64(file);
    },
  };
}
