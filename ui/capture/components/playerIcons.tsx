// Icons of the player's skip buttons: a turning arrow back or forward.
import { Icon } from "../../window/components/icons";

export const SkipBackIcon = () => (
  <Icon size={16}>
    <path d="M4 12a8 8 0 1 0 2.3-5.7M4 4v4h4" />
  </Icon>
);
export const SkipForwardIcon = () => (
  <Icon size={16}>
    <path d="M20 12a8 8 0 1 1-2.3-5.7M20 4v4h-4" />
  </Icon>
);
