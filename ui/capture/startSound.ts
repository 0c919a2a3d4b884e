// The short sound that tells the user a recording is starting. The start waits until it ended or
// failed, at most 2.5 s.
import startSoundUrl from "../assets/start-sound.wav";

export const START_SOUND_LIMIT_MS = 2500;

export interface SoundPlayer {
  play(): Promise<void>;
  addEventListener(type: "ended" | "error", listener: () => void): void;
}

export function playStartSound(
  makePlayer: (url: string) => SoundPlayer = (url) => new Audio(url),
  limitMs = START_SOUND_LIMIT_MS,
): Promise<void> {
  return new Promise((resolve) => {
    const done = () => {
      clearTimeout(timer);
      resolve();
    };
    const timer = setTimeout(done, limitMs);
    try {
      const player = makePlayer(startSoundUrl);
      player.addEventListener("ended", done);
      player.addEventListener("error", done);
      player.play().catch(done);
    } catch {
      done();
    }
  });
}
