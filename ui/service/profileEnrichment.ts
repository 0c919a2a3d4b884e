// Fills a session's picture, name and address from the service's profile. Never fails: a
// session that cannot be enriched is returned as it was.
import { fetchUserProfile, type UserProfile } from "./signInClient";
import { avatarInitialFor } from "./signInSession";
import type { StoredSession } from "./storedSession";

function trimmedText(value: unknown): string {
  return typeof value === "string" ? value.trim() : "";
}

function pictureFrom(profile: UserProfile): string {
  const avatarUrl = trimmedText(profile.avatarUrl);
  if (avatarUrl) return avatarUrl;
  const avatar = trimmedText(profile.avatar);
  return avatar.startsWith("http") ? avatar : "";
}

export async function enrichSessionFromUserProfile(session: StoredSession): Promise<StoredSession> {
  if (!/^\d+$/.test(session.user.id)) return session;
  let profile: UserProfile;
  try {
    profile = await fetchUserProfile(session.user.id, session.token);
  } catch {
    return session;
  }
  const displayName = trimmedText(profile.displayName) || session.user.displayName;
  const email = trimmedText(profile.email) || session.user.email;
  const avatarUrl = pictureFrom(profile) || session.user.avatarUrl;
  return {
    ...session,
    user: {
      ...session.user,
      displayName,
      email,
      avatarInitial: avatarInitialFor(displayName, email),
      ...(avatarUrl ? { avatarUrl } : {}),
    },
  };
}
