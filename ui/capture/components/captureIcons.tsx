// Line icons of the capture views, drawn like the frame's.
import { Icon } from "../../window/components/icons";

export const PlayIcon = () => (
  <Icon size={14}>
    <path d="M7 5l12 7-12 7z" fill="currentColor" />
  </Icon>
);
export const PauseIcon = ({ size = 14 }: { size?: number }) => (
  <Icon size={size}>
    <path d="M9 5v14M15 5v14" strokeWidth="3" />
  </Icon>
);
export const SettingsSlidersIcon = () => (
  <Icon>
    <path d="M4 21v-7M4 10V3M12 21v-9M12 8V3M20 21v-5M20 12V3M1 14h6M9 8h6M17 16h6" />
  </Icon>
);
export const CopyIcon = () => (
  <Icon>
    <rect x="9" y="9" width="12" height="12" rx="2" />
    <path d="M5 15H4a1 1 0 0 1-1-1V4a1 1 0 0 1 1-1h10a1 1 0 0 1 1 1v1" />
  </Icon>
);
