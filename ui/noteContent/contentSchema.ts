// The markup note content may carry on the page: the elements and attributes both sanitisers keep.
export const CONTENT_ELEMENTS: readonly string[] = [
  ...["a", "b", "blockquote", "br", "code", "em", "hr", "i", "li", "ol", "p", "pre", "strong", "ul", "span", "div"],
  ...["h1", "h2", "h3", "h4", "h5", "h6"],
];

export const LINK_ATTRIBUTES: readonly string[] = ["href", "title", "target", "rel"];

/** Elements that may keep a `class`. */
export const CLASS_ELEMENTS: readonly string[] = ["code", "span", "div", "p"];

export const CONTENT_ATTRIBUTES: readonly string[] = [...LINK_ATTRIBUTES, "class"];
