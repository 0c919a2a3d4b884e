// Shown while the stored sign-in or the stored notes are loading.
import { PRODUCT_NAME } from "../../window/untranslatedTexts";
import { Logo } from "../../window/components/Logo";
import { TitleBar } from "./TitleBar";

export function LoadingScreen() {
  return (
    <div className="ui-page" data-testid="loading-screen">
      <TitleBar navigation={false} />
      <div className="shell-centred">
        <Logo size={40} animated />
        <h1 className="shell-product-name">{PRODUCT_NAME}</h1>
      </div>
    </div>
  );
}
