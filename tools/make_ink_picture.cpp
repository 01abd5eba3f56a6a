// Build and run, from the repository root:
//   g++ -std=c++20 -O2 tools/make_ink_picture.cpp -o /tmp/make_ink
//   /tmp/make_ink resources/ink.bmp
//
// Writes the sample's picture: an alpine scene at sunset, 225 x 148, as a 24-bit bottom-up
// Windows .bmp. Everything is drawn from nothing with a home-made hash and value noise, and
// only exactly rounded operations (+ - * / sqrt floor) are used, so the output is
// bit-identical on any IEEE-754 machine. Do not add -ffast-math or FMA-enabling -march
// flags: they change rounding and therefore the committed picture.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <vector>

namespace {

constexpr int ImageWidth = 225;
constexpr int ImageHeight = 148;
constexpr int Supersampling = 4;  // render 4x4 samples per pixel, then box-filter down
constexpr double Aspect = double(ImageWidth) / ImageHeight;

struct Vector3 {
  double x = 0, y = 0, z = 0;
};
Vector3 operator+(Vector3 a, Vector3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
Vector3 operator-(Vector3 a, Vector3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
Vector3 operator*(Vector3 a, double s) { return {a.x * s, a.y * s, a.z * s}; }
Vector3 operator*(Vector3 a, Vector3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
double Dot(Vector3 a, Vector3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
Vector3 Normalize(Vector3 a) { return a * (1.0 / std::sqrt(Dot(a, a))); }
Vector3 Mix(Vector3 a, Vector3 b, double t) { return a + (b - a) * t; }
double Mix(double a, double b, double t) { return a + (b - a) * t; }

double Clamp01(double value) { return std::clamp(value, 0.0, 1.0); }
double SmoothStep(double edge0, double edge1, double value) {
  double t = Clamp01((value - edge0) / (edge1 - edge0));
  return t * t * (3 - 2 * t);
}
double PowerInteger(double base, int exponent) {
  double result = 1;
  for (int i = 0; i < exponent; ++i)
    result *= base;
  return result;
}

// ---- Noise: an integer hash on the lattice, smoothly interpolated (value noise). ----

std::uint32_t HashLattice(std::int32_t x, std::int32_t y, std::uint32_t seed) {
  std::uint32_t h =
      std::uint32_t(x) * 0x8da6b343u ^ std::uint32_t(y) * 0xd8163841u ^ seed * 0xcb1ab31fu;
  h ^= h >> 16;
  h *= 0x7feb352du;
  h ^= h >> 15;
  h *= 0x846ca68bu;
  h ^= h >> 16;
  return h;
}
double HashUnit(std::int32_t x, std::int32_t y, std::uint32_t seed) {
  return HashLattice(x, y, seed) * (1.0 / 4294967296.0);
}

double ValueNoise(double x, double y, std::uint32_t seed) {
  double cellX = std::floor(x), cellY = std::floor(y);
  double fractionX = x - cellX, fractionY = y - cellY;
  auto ix = std::int32_t(cellX), iy = std::int32_t(cellY);
  double sx = fractionX * fractionX * (3 - 2 * fractionX);
  double sy = fractionY * fractionY * (3 - 2 * fractionY);
  double top = Mix(HashUnit(ix, iy, seed), HashUnit(ix + 1, iy, seed), sx);
  double bottom = Mix(HashUnit(ix, iy + 1, seed), HashUnit(ix + 1, iy + 1, seed), sx);
  return Mix(top, bottom, sy);
}

// Fractal sum; each octave is rotated so the square lattice does not show as streaks.
double FractalNoise(double x, double y, int octaves, std::uint32_t seed) {
  double sum = 0, amplitude = 0.5, total = 0;
  for (int octave = 0; octave < octaves; ++octave) {
    sum += amplitude * ValueNoise(x, y, seed + octave);
    total += amplitude;
    double rotatedX = 1.6 * x - 1.2 * y, rotatedY = 1.2 * x + 1.6 * y;
    x = rotatedX + 3.1;
    y = rotatedY + 1.7;
    amplitude *= 0.5;
  }
  return sum / total;
}

// Ridged noise folds each octave so it has sharp crests: aretes, gullies and couloirs.
double RidgedNoise(double x, double y, int octaves, std::uint32_t seed) {
  double sum = 0, amplitude = 0.5, weight = 1;
  for (int octave = 0; octave < octaves; ++octave) {
    double ridge = 1 - std::fabs(2 * ValueNoise(x, y, seed + octave) - 1);
    ridge = ridge * ridge * weight;
    weight = Clamp01(ridge * 1.6);  // finer detail mostly on the crests, like real erosion
    sum += amplitude * ridge;
    double rotatedX = 1.6 * x - 1.2 * y, rotatedY = 1.2 * x + 1.6 * y;
    x = rotatedX - 2.3;
    y = rotatedY + 4.9;
    amplitude *= 0.5;
  }
  return sum;
}

// ---- The scene's light: a sun low on the right, a little behind the camera. ----

const Vector3 SunDirection = Normalize({0.92, 0.20, -0.30});
const Vector3 SunColour = {1.00, 0.52, 0.26};
const Vector3 SkyAmbientColour = {0.14, 0.22, 0.52};

Vector3 SkyColour(Vector3 direction) {
  double elevation = std::max(direction.y, 0.0);
  // The sunset glow spreads along the whole horizon on the sun's side, so it follows the
  // azimuth only: sunSide is 1 looking toward the sun, 0 looking away from it.
  Vector3 flat = Normalize({direction.x, 0, direction.z}),
          sunFlat = Normalize({SunDirection.x, 0, SunDirection.z});
  double sunSide = 0.5 + 0.5 * Dot(flat, sunFlat);
  double nearHorizon = 1 - SmoothStep(0.0, 0.6, elevation);
  Vector3 colour =
      Mix(Vector3{0.50, 0.44, 0.58}, Vector3{0.05, 0.12, 0.40}, SmoothStep(0.0, 0.55, elevation));
  colour = colour + Vector3{1.00, 0.48, 0.18} *
                        (PowerInteger(nearHorizon, 3) * (0.12 + 3.0 * sunSide * sunSide));
  return colour + SunColour * (0.9 * PowerInteger(sunSide, 4) * nearHorizon);
}

// Thin high streaks of cirrus catch the sunset pink; they keep the sky from being a flat gradient.
Vector3 AddCirrus(Vector3 sky, Vector3 direction) {
  if (direction.y <= 0.02) return sky;
  double planeX = direction.x / direction.y,
         planeZ = direction.z / direction.y;  // project onto a high layer
  double streaks = FractalNoise(planeX * 0.9 + planeZ * 0.3, planeZ * 3.5, 6, 71);
  double density = SmoothStep(0.6, 0.8, streaks) * SmoothStep(0.04, 0.2, direction.y);
  Vector3 lit =
      Mix(Vector3{0.85, 0.45, 0.45}, Vector3{1.25, 0.72, 0.48}, Clamp01(direction.x + 0.3));
  return Mix(sky, lit, density * 0.4);
}

// ---- The mountains: a height field, ray-marched from a camera in the valley. ----

double PeakShape(double x, double z, double centreX, double centreZ, double radiusX,
                 double radiusZ) {
  double dx = (x - centreX) / radiusX, dz = (z - centreZ) / radiusZ;
  double distance = std::sqrt(dx * dx + dz * dz);
  double t = std::max(0.0, 1 - distance);
  return t * std::sqrt(t);  // concave flanks: steep near the summit, easing toward the valley
}

double TerrainHeight(double x, double z, int octaves) {
  double peaks = 17.0 * PeakShape(x, z, -3, 32, 11, 10) + 10.0 * PeakShape(x, z, -21, 36, 10, 9) +
                 12.0 * PeakShape(x, z, 13, 37, 9, 9) + 9.0 * PeakShape(x, z, 27, 44, 10, 9);
  double ridgeLine = 6.0 * PeakShape(x, z, 0, 39, 45, 8);  // a saddle ridge joins the summits
  double backRange = 20.0 * PeakShape(x, z, 0, 80, 60, 16);
  double massif = std::max(peaks + ridgeLine, backRange);
  // Crests and gullies scale with the mountain so the summits get the boldest aretes.
  double relief = RidgedNoise(x * 0.15, z * 0.15, octaves, 11);
  return massif + (2.5 + 0.45 * massif) * (relief - 0.35) - 1.0;
}

constexpr double HighestTerrain = 32.0;

// Marches until the ray dips below the surface, then bisects for a clean silhouette.
bool MarchTerrain(Vector3 origin, Vector3 direction, double& hitDistance) {
  double distance = 1, previous = 1;
  for (int step = 0; step < 1000 && distance < 200; ++step) {
    Vector3 point = origin + direction * distance;
    if (point.y > HighestTerrain && direction.y >= 0) return false;
    double clearance = point.y - TerrainHeight(point.x, point.z, 7);
    if (clearance < 0) {
      double low = previous, high = distance;
      for (int i = 0; i < 10; ++i) {
        double middle = 0.5 * (low + high);
        Vector3 probe = origin + direction * middle;
        (probe.y < TerrainHeight(probe.x, probe.z, 7) ? high : low) = middle;
      }
      hitDistance = high;
      return true;
    }
    previous = distance;
    distance += std::max(0.2 * clearance, 0.003 * distance);  // small factor: faces are steep
  }
  return false;
}

Vector3 TerrainNormal(double x, double z) {
  const double delta = 0.02;
  double height = TerrainHeight(x, z, 9);
  double slopeX = (TerrainHeight(x + delta, z, 9) - height) / delta;
  double slopeZ = (TerrainHeight(x, z + delta, 9) - height) / delta;
  return Normalize({-slopeX, 1, -slopeZ});
}

// Soft shadow: how close a ray toward the sun passes to the terrain on its way out.
double SunVisibility(Vector3 point) {
  double visibility = 1, distance = 0.08;
  for (int step = 0; step < 90 && distance < 40; ++step) {
    Vector3 probe = point + SunDirection * distance;
    if (probe.y > HighestTerrain) break;
    double clearance = probe.y - TerrainHeight(probe.x, probe.z, 5);
    visibility = std::min(visibility, 10 * clearance / distance);
    if (visibility < 0) return 0;
    distance += std::clamp(0.5 * clearance, 0.05, 0.8);
  }
  return SmoothStep(0, 1, visibility);
}

Vector3 ShadeMountain(Vector3 point, Vector3 viewDirection, double distance) {
  Vector3 normal = TerrainNormal(point.x, point.z);
  // Snow holds on gentle slopes; steep faces and crests show rock, with a ragged boundary.
  double ragged = FractalNoise(point.x * 2.5, point.z * 2.5 + point.y * 2, 5, 23);
  double snow =
      SmoothStep(0.30, 0.45, normal.y + 0.4 * (ragged - 0.5)) * SmoothStep(-0.5, 1.5, point.y);
  Vector3 rock = Vector3{0.16, 0.13, 0.11} * (0.7 + 0.6 * ragged);
  Vector3 albedo = Mix(rock, Vector3{0.93, 0.95, 1.0}, snow);
  double sunlight = std::max(Dot(normal, SunDirection), 0.0);
  if (sunlight > 0) sunlight *= SunVisibility(point + normal * 0.02);
  double skylight = 0.55 + 0.45 * normal.y;
  Vector3 lit = albedo * (SunColour * (3.0 * sunlight) + SkyAmbientColour * (0.6 * skylight));
  double haze = 1 - 1 / (1 + distance * 0.004);  // distant ridges fade toward the sky
  lit = Mix(lit, SkyColour(viewDirection), haze);
  // Mist rising from the cloud bank veils the lower slopes in cool shade, which sets the
  // sunlit cloud tops apart from the sunlit snow behind them.
  double mist = 0.55 * SmoothStep(11.0, 5.0, point.y);
  return Mix(lit, Vector3{0.20, 0.22, 0.42}, mist);
}

// ---- Screen-space layers in front: the cloud bank and the conifers. ----
// Screen coordinates: across in [0, Aspect], down in [0, 1] (0 is the top edge).

struct Layer {
  Vector3 colour;
  double opacity = 0;
};

// The bank is painted as rows of billows, farthest (highest) first; each nearer row hides the
// shaded lower half of the row behind it, so the whole bank shows lit heads and blue creases.
constexpr int CloudRows = 5;

double CloudRowDensity(int row, double across, double down) {
  double bankTop = 0.55 + 0.03 * across + 0.08 * (FractalNoise(across * 2.0, 0.5, 3, 41) - 0.5);
  double rowTop = bankTop + 0.045 * row;
  double scale = 5.0 - 0.6 * row;  // nearer rows have bigger billows
  // Folded noise has rounded tops and sharp creases between them: the heads of cumulus.
  double billows =
      std::fabs(2 * FractalNoise(across * scale, down * scale * 1.5, 3, 47 + 7 * row) - 1) +
      0.2 * FractalNoise(across * scale * 6, down * scale * 6, 3, 48 + 7 * row);
  return (down - rowTop) * 8 + 1.1 * (billows - 0.5);
}

Layer CloudRow(int row, double across, double down) {
  double density = CloudRowDensity(row, across, down);
  if (density <= 0) return {};
  // Treat the density as a bulging surface: its slope gives every billow a rounded normal.
  const double delta = 0.002;
  double slopeAcross = (CloudRowDensity(row, across + delta, down) - density) / delta;
  double slopeDown = (CloudRowDensity(row, across, down + delta) - density) / delta;
  Vector3 normal = Normalize({-slopeAcross * 0.1, slopeDown * 0.1, -1});
  double facing = Clamp01(Dot(normal, Normalize({0.75, 0.45, -0.3})) * 1.8 - 0.35);
  double depth = Clamp01(density * 2.2);  // lower in the billow: less light gets in
  double sunlight = facing * (1 - 0.85 * depth);
  double underside = Clamp01(row / double(CloudRows - 1));
  Vector3 sunlitTop =
      Mix(Vector3{0.95, 0.52, 0.46}, Vector3{1.30, 0.72, 0.42}, Clamp01(across / Aspect));
  sunlitTop = sunlitTop * (1 - 0.35 * underside);
  Vector3 shadowed = Mix(Vector3{0.20, 0.22, 0.42}, Vector3{0.10, 0.11, 0.22}, underside);
  return {Mix(shadowed, sunlitTop, sunlight), SmoothStep(0, 0.1, density)};
}

Layer CloudBank(double across, double down) {
  Layer bank;
  for (int row = 0; row < CloudRows; ++row) {
    Layer layer = CloudRow(row, across, down);
    bank.colour = Mix(bank.colour, layer.colour, layer.opacity);
    bank.opacity += (1 - bank.opacity) * layer.opacity;
  }
  if (bank.opacity > 0)
    bank.colour = bank.colour * (1 / std::max(bank.opacity, 1e-9));  // un-premultiply
  return bank;
}

// Half-width of a tree at a given fraction of its height: stacked tiers, each flaring out like a
// skirt.
double TreeHalfWidth(double fromTop, int tiers, std::uint32_t seed, double down) {
  double tierPosition = fromTop * tiers;
  double withinTier = tierPosition - std::floor(tierPosition);
  double taper = 0.12 + 0.88 * fromTop;
  double jagged = 0.8 + 0.4 * ValueNoise(down * 900, 0.5, seed);  // uneven branch tips
  return taper * (0.35 + 0.65 * withinTier) * jagged;
}

// A row of conifers: trees sit in buckets along the row; a pixel checks its own and nearby buckets.
bool InsideTreeRow(double across, double down, double baseLine, double spacing, double tallest,
                   std::uint32_t seed) {
  int bucket = int(std::floor(across / spacing));
  for (int neighbour = bucket - 2; neighbour <= bucket + 2; ++neighbour) {
    double centre = (neighbour + HashUnit(neighbour, 0, seed)) * spacing;
    double edgeBoost =
        1 + 0.9 * SmoothStep(0.35, 0.0, std::min(centre, Aspect - centre));  // frame the view
    double variety = HashUnit(neighbour, 1, seed);
    double height = tallest * (0.4 + 0.6 * variety * variety) * edgeBoost;
    double base = baseLine + 0.02 * HashUnit(neighbour, 2, seed);
    double fromTop = (down - (base - height)) / height;
    if (fromTop < 0 || fromTop > 1.2) continue;
    int tiers = 5 + int(HashUnit(neighbour, 3, seed) * 4);
    double halfWidth =
        0.24 * height * TreeHalfWidth(std::min(fromTop, 1.0), tiers, seed + neighbour, down);
    if (std::fabs(across - centre) < halfWidth) return true;
  }
  return false;
}

Layer Forest(double across, double down) {
  double groundFront = 0.94 + 0.03 * (FractalNoise(across * 4, 7.5, 3, 61) - 0.5);
  // Fine needle texture keeps the dark masses from embossing into flat grey.
  double needles = 0.6 + 0.8 * FractalNoise(across * 60, down * 90, 3, 63);
  if (down > groundFront || InsideTreeRow(across, down, 0.95, 0.028, 0.25, 53))
    return {Vector3{0.012, 0.020, 0.022} * needles, 1};
  double groundBack = 0.81 + 0.03 * (FractalNoise(across * 5, 3.5, 3, 62) - 0.5);
  if (down > groundBack || InsideTreeRow(across, down, 0.82, 0.016, 0.09, 57)) {
    // The far row stands in valley mist that thickens toward its feet.
    double mist = 0.75 * SmoothStep(0.78, 0.90, down);
    return {Mix(Vector3{0.04, 0.05, 0.08} * needles, Vector3{0.13, 0.14, 0.25}, mist), 1};
  }
  return {};
}

// ---- Rendering and output. ----

const Vector3 CameraPosition = {0, 1.2, 0};
const Vector3 CameraForward = Normalize({0, 0.16, 1});
const Vector3 CameraRight = {1, 0, 0};
const Vector3 CameraUp = {0, CameraForward.z, -CameraForward.y};
constexpr double TanHalfHeight = 0.36;

Vector3 RenderSample(double across, double down) {
  Layer forest = Forest(across, down);
  if (forest.opacity >= 1) return forest.colour;
  Layer cloud = CloudBank(across, down);
  Vector3 background;
  double screenX = (across - 0.5 * Aspect) * 2 * TanHalfHeight,
         screenY = (0.5 - down) * 2 * TanHalfHeight;
  Vector3 direction = Normalize(CameraForward + CameraRight * screenX + CameraUp * screenY);
  if (cloud.opacity < 1) {
    double distance = 0;
    if (MarchTerrain(CameraPosition, direction, distance))
      background = ShadeMountain(CameraPosition + direction * distance, direction, distance);
    else
      background = AddCirrus(SkyColour(direction), direction);
  }
  return Mix(background, cloud.colour, cloud.opacity);
}

// Film-like response: a gentle shoulder so the sunlit snow does not clip, display gamma 2,
// then a mild S-curve for the contrast of a photograph.
double ToDisplay(double linear) {
  const double exposure = 1.3, whitePoint = 2.5;  // extended Reinhard: whitePoint maps to 1
  double exposed = std::max(linear * exposure, 0.0);
  double display = std::sqrt(exposed * (1 + exposed / (whitePoint * whitePoint)) / (1 + exposed));
  return Mix(display, SmoothStep(0, 1, display), 0.4);
}

// Averages Supersampling x Supersampling samples of the scene into one 8-bit pixel channel each.
Vector3 RenderPixel(int column, int row) {
  const double sampleSize = 1.0 / (ImageHeight * Supersampling);
  Vector3 sum;
  for (int sy = 0; sy < Supersampling; ++sy)
    for (int sx = 0; sx < Supersampling; ++sx) {
      Vector3 colour = RenderSample((column * Supersampling + sx + 0.5) * sampleSize,
                                    (row * Supersampling + sy + 0.5) * sampleSize);
      sum = sum + Vector3{ToDisplay(colour.x), ToDisplay(colour.y), ToDisplay(colour.z)};
    }
  return sum * (255.0 / (Supersampling * Supersampling));
}

std::uint8_t ToByte(double value) { return std::uint8_t(std::clamp(value, 0.0, 255.0) + 0.5); }

void PutLittleEndian(std::vector<std::uint8_t>& bytes, std::uint32_t value, int byteCount) {
  for (int i = 0; i < byteCount; ++i)
    bytes.push_back(std::uint8_t(value >> (8 * i)));
}

// BITMAPFILEHEADER + BITMAPINFOHEADER, then bottom-up rows of blue, green, red padded to 4 bytes.
std::vector<std::uint8_t> RenderBitmap() {
  const int rowBytes = (ImageWidth * 3 + 3) / 4 * 4;
  const std::uint32_t pixelOffset = 14 + 40, fileSize = pixelOffset + rowBytes * ImageHeight;
  std::vector<std::uint8_t> bytes = {'B', 'M'};
  PutLittleEndian(bytes, fileSize, 4);
  PutLittleEndian(bytes, 0, 4);  // reserved
  PutLittleEndian(bytes, pixelOffset, 4);
  PutLittleEndian(bytes, 40, 4);  // biSize
  PutLittleEndian(bytes, ImageWidth, 4);
  PutLittleEndian(bytes, ImageHeight, 4);  // positive: rows stored bottom-up
  PutLittleEndian(bytes, 1, 2);            // planes
  PutLittleEndian(bytes, 24, 2);           // bits per pixel
  for (int field = 0; field < 6; ++field)  // compression, image size (0 is valid uncompressed),
    PutLittleEndian(bytes, 0, 4);          // pixels per metre x and y, colours used, important
  for (int row = ImageHeight - 1; row >= 0; --row) {
    for (int column = 0; column < ImageWidth; ++column) {
      Vector3 pixel = RenderPixel(column, row);
      bytes.insert(bytes.end(), {ToByte(pixel.z), ToByte(pixel.y), ToByte(pixel.x)});
    }
    bytes.resize(bytes.size() + rowBytes - ImageWidth * 3, 0);
  }
  return bytes;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s output.bmp\n", argv[0]);
    return 2;
  }
  std::vector<std::uint8_t> bytes = RenderBitmap();
  std::FILE* file = std::fopen(argv[1], "wb");
  if (!file || std::fwrite(bytes.data(), 1, bytes.size(), file) != bytes.size() ||
      std::fclose(file) != 0) {
    std::fprintf(stderr, "cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
