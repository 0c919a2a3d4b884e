// The audio banner of the note being captured: what is reconnecting or missing, with the links
// that can bring it back.
import { useLocale } from "../../window/hooks";
import { t } from "../../strings/i18n";
import { bannerLines, type BannerActions, type BannerCapture } from "../audioBanner";
import type { HealthSnapshot } from "../audioTypes";

function BannerLink({ testid, onClick, children }: { testid: string; onClick(): void; children: string }) {
  return (
    <button type="button" className="audio-banner-link" data-testid={testid} onClick={onClick}>
      {children}
    </button>
  );
}

export interface AudioBannerProps {
  capture: BannerCapture;
  actions: BannerActions;
  health: HealthSnapshot;
}

export function AudioBanner({ capture, actions, health }: AudioBannerProps) {
  useLocale();
  const lines = bannerLines(capture, health);
  if (lines.length === 0) return null;
  return (
    <div className="audio-banner" role="status" data-testid="audio-banner">
      {lines.map((line) => (
        <p key={line.source} className="audio-banner-line" data-testid="audio-banner-line" data-source={line.source}>
          <span>{line.text}</span>
          {line.retry && (
            <BannerLink testid="audio-banner-retry" onClick={() => void actions.retry(line)}>
              {t("capture.retryAudio")}
            </BannerLink>
          )}
          {line.checkPermissions && (
            <BannerLink testid="audio-banner-permissions" onClick={() => void actions.checkPermissions(line)}>
              {t("capture.checkAudioPermissions")}
            </BannerLink>
          )}
        </p>
      ))}
    </div>
  );
}
