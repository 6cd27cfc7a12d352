// Reads the PNG pictures that Chromium takes and that docs/ holds: true
// colour (8-bit RGB or RGBA) or indexed (1, 2, 4 or 8 bits), not
// interlaced. Gives rows top first, three bytes a pixel.
import zlib from 'node:zlib';

function paeth(a, b, c) {
  const p = a + b - c;
  const pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
  if (pa <= pb && pa <= pc) return a;
  return pb <= pc ? b : c;
}

function chunks(buffer) {
  const found = {IDAT: []};
  for (let at = 8; at < buffer.length;) {
    const length = buffer.readUInt32BE(at);
    const type = buffer.toString('ascii', at + 4, at + 8);
    const body = buffer.subarray(at + 8, at + 8 + length);
    if (type === 'IDAT') found.IDAT.push(body);
    else found[type] = body;
    at += 12 + length;
  }
  return found;
}

// The filtered rows undone: each row's bytes as they were.
function unfilter(raw, height, rowBytes, bytesPerPixel) {
  const rows = Buffer.alloc(height * rowBytes);
  for (let y = 0; y < height; y++) {
    const filter = raw[y * (rowBytes + 1)];
    const line = raw.subarray(y * (rowBytes + 1) + 1, (y + 1) * (rowBytes + 1));
    for (let x = 0; x < rowBytes; x++) {
      const left = x >= bytesPerPixel ? rows[y * rowBytes + x - bytesPerPixel] : 0;
      const up = y > 0 ? rows[(y - 1) * rowBytes + x] : 0;
      const corner = x >= bytesPerPixel && y > 0 ? rows[(y - 1) * rowBytes + x - bytesPerPixel] : 0;
      const predictor = [0, left, up, (left + up) >> 1, paeth(left, up, corner)][filter];
      rows[y * rowBytes + x] = (line[x] + predictor) & 0xff;
    }
  }
  return rows;
}

export function decodePng(buffer) {
  const found = chunks(buffer);
  const header = found.IHDR;
  const width = header.readUInt32BE(0), height = header.readUInt32BE(4);
  const [depth, colour, , , interlace] = header.subarray(8, 13);
  const channels = {2: 3, 3: 1, 6: 4}[colour];
  if (!channels || interlace !== 0 || (colour !== 3 && depth !== 8))
    throw new Error(`unsupported PNG: depth ${depth}, colour type ${colour}`);
  const bitsPerPixel = depth * channels;
  const rowBytes = Math.ceil((width * bitsPerPixel) / 8);
  const rows = unfilter(zlib.inflateSync(Buffer.concat(found.IDAT)), height, rowBytes,
                        Math.max(1, bitsPerPixel >> 3));
  const rgb = Buffer.alloc(width * height * 3);
  for (let y = 0; y < height; y++)
    for (let x = 0; x < width; x++) {
      const out = 3 * (y * width + x);
      if (colour === 3) {
        const bit = x * depth;
        const index = (rows[y * rowBytes + (bit >> 3)] >> (8 - depth - (bit & 7))) & ((1 << depth) - 1);
        found.PLTE.copy(rgb, out, 3 * index, 3 * index + 3);
      } else {
        rows.copy(rgb, out, y * rowBytes + x * channels, y * rowBytes + x * channels + 3);
      }
    }
  return {width, height, rgb};
}

// A binary PPM of the picture, for the scene model's checker.
export function toPpm(picture) {
  return Buffer.concat([
    Buffer.from(`P6\n${picture.width} ${picture.height}\n255\n`, 'ascii'),
    picture.rgb,
  ]);
}
