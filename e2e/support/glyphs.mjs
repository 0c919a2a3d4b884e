// Which characters of the texts on a page the fonts of the machine cannot draw. A character
// without a font is drawn as the missing-glyph box, the same box as an unassigned code point
// (U+0378), in the element's own font.

/** For each element matching `selector`: its text and the characters drawn as boxes. */
export function boxedCharacters(page, selector) {
  return page.$$eval(selector, (nodes) => {
    const canvas = document.createElement("canvas");
    canvas.width = 64;
    canvas.height = 64;
    const context = canvas.getContext("2d", { willReadFrequently: true });
    const draw = (font, character) => {
      context.clearRect(0, 0, 64, 64);
      context.font = font;
      context.fillText(character, 8, 40);
      return context.getImageData(0, 0, 64, 64).data.join();
    };
    return nodes.map((node) => {
      const style = getComputedStyle(node);
      const font = `32px ${style.fontFamily}`;
      const box = draw(font, "\u0378");
      const characters = [...new Set(node.textContent.replace(/\s/g, ""))];
      return { text: node.textContent, boxed: characters.filter((character) => draw(font, character) === box) };
    });
  });
}
