// Texts that speech recognisers make up on silence, music or video credits.
const INTERJECTION_ONLY = ["嗯", "啊", "呃", "哦", "唉"].map((c) => new RegExp(`^${c}[。．.!?！？…~～]*$`));

const CHINESE = [
  /^谢谢大家/, /^謝謝大家/, /谢谢大家收看/, /謝謝大家收看/, /谢谢观看/, /謝謝觀看/, /感谢收看/, /感謝收看/,
  /感谢观看/, /请不吝点赞/, /點讚訂閱/, /点赞订阅/, /字幕由/, /字幕提供/, /字幕组/, /^字幕$/,
  /^订阅/, /^訂閱/, /^关注/, /^關注/, /^订阅我的频道/, /^訂閱我的頻道/, /请订阅订阅/, /請訂閱訂閱/,
  /订阅我的频道/, /訂閱我的頻道/, /^作词[:：]/, /^作詞[:：]/, /\(字幕[:：]/, /（字幕[:：]/, /字幕\s*[:：]\s*[A-Za-z]/,
  /\(不知\)/, /（不知）/, /\(音\)/, /（音）/, /謝謝觀眾/, /谢谢观众/, /開啟哈/, /开启哈/, /课程讲解的转写/,
  /課程講解的轉寫/, /^转写$/, /^轉寫$/, /^拜拜!?$|^拜拜$/, /^再見$|^再见$/, /請問一下/, /请问一下/,
];

const CAPTIONS = [
  /thanks?\s+for\s+watching/i, /please\s+subscribe/i, /subtitles?\s+by/i, /\[音乐\]/i, /\[music\]/i,
  /\[silence\]/i, /speaking in (a )?foreign language/i, /sings in (a )?foreign language/i, /^\*[^*]{2,80}\*$/,
  /^\([^)]*(foreign language|music|applause|silence|inaudible)[^)]*\)$/i,
  /^\[[^\]]*(foreign language|music|applause|silence|inaudible)[^\]]*\]$/i,
  /^thank you\.?$/i, /^thanks\.?$/i, /^recording in progress\.?$/i,
];

export const NOISE_PATTERNS: readonly RegExp[] = [...INTERJECTION_ONLY, ...CHINESE, ...CAPTIONS];
