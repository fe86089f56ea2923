// What a screenshot shows, measured from its pixels: how many distinct colours (in buckets of 16 per
// channel), the share of the most common bucket, and the share of sea (blue above red and green).
import zlib from "node:zlib";

// The PNG Chromium writes: 8-bit RGB or RGBA, non-interlaced.
export function decodePng(bytes) {
  let at = 8;
  let width = 0, height = 0, type = 0;
  const data = [];
  while (at < bytes.length) {
    const length = bytes.readUInt32BE(at);
    const name = bytes.toString("ascii", at + 4, at + 8);
    const body = bytes.subarray(at + 8, at + 8 + length);
    if (name === "IHDR") {
      width = body.readUInt32BE(0);
      height = body.readUInt32BE(4);
      if (body[8] !== 8 || body[12] !== 0) throw new Error("unexpected PNG layout");
      type = body[9];
    } else if (name === "IDAT") {
      data.push(body);
    }
    at += 12 + length;
  }
  const channels = type === 6 ? 4 : type === 2 ? 3 : 0;
  if (!channels) throw new Error("unexpected PNG colour type " + type);
  const raw = zlib.inflateSync(Buffer.concat(data));
  const stride = width * channels;
  const pixels = Buffer.alloc(width * height * 3);
  const previous = Buffer.alloc(stride), line = Buffer.alloc(stride);
  for (let y = 0; y < height; ++y) {
    const filter = raw[y * (stride + 1)];
    const row = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    for (let i = 0; i < stride; ++i) {
      const left = i >= channels ? line[i - channels] : 0, up = previous[i], corner = i >= channels ? previous[i - channels] : 0;
      let predicted = 0;
      if (filter === 1) predicted = left;
      else if (filter === 2) predicted = up;
      else if (filter === 3) predicted = (left + up) >> 1;
      else if (filter === 4) {
        const p = left + up - corner, pa = Math.abs(p - left), pb = Math.abs(p - up), pc = Math.abs(p - corner);
        predicted = pa <= pb && pa <= pc ? left : pb <= pc ? up : corner;
      }
      line[i] = (row[i] + predicted) & 255;
    }
    for (let x = 0; x < width; ++x) line.copy(pixels, (y * width + x) * 3, x * channels, x * channels + 3);
    line.copy(previous);
  }
  return { width, height, pixels };
}

export function describe(png) {
  const { pixels } = decodePng(png);
  const buckets = new Map();
  let sea = 0;
  const count = pixels.length / 3;
  for (let i = 0; i < pixels.length; i += 3) {
    const r = pixels[i], g = pixels[i + 1], b = pixels[i + 2];
    const key = (r >> 4) << 8 | (g >> 4) << 4 | (b >> 4);
    buckets.set(key, (buckets.get(key) || 0) + 1);
    if (b > r + 30 && b >= g) sea++;
  }
  const largest = Math.max(...buckets.values());
  return { colours: buckets.size, largestShare: largest / count, seaShare: sea / count };
}
