// Build and run (from the repository root):
//   g++ -std=c++20 -O2 tools/make_ink_picture.cpp -o /tmp/make_ink && /tmp/make_ink resources/ink.bmp
//
// Writes the sample's picture: an alpine scene at sunset, 225 x 148, as a 24-bit bottom-up
// Windows .bmp. Everything is drawn from nothing with a home-made hash and value noise, and
// only +, -, *, / and sqrt are used, so the output is bit-identical on any IEEE-754 machine
// (do not add -ffast-math or FMA-enabling -march flags, which change rounding).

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

double Clamp01(double value) { return std::clamp(value, 0.0, 1.0); }
double SmoothStep(double edge0, double edge1, double value) {
    double t = Clamp01((value - edge0) / (edge1 - edge0));
    return t * t * (3 - 2 * t);
}
double PowerInteger(double base, int exponent) {
    double result = 1;
    for (int i = 0; i < exponent; ++i) result *= base;
    return result;
}

// ---- Noise: an integer hash on the lattice, smoothly interpolated (value noise). ----

std::uint32_t HashLattice(std::int32_t x, std::int32_t y, std::uint32_t seed) {
    std::uint32_t h = std::uint32_t(x) * 0x8da6b343u ^ std::uint32_t(y) * 0xd8163841u ^ seed * 0xcb1ab31fu;
    h ^= h >> 16; h *= 0x7feb352du;
    h ^= h >> 15; h *= 0x846ca68bu;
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
    double top = HashUnit(ix, iy, seed) + (HashUnit(ix + 1, iy, seed) - HashUnit(ix, iy, seed)) * sx;
    double bottom = HashUnit(ix, iy + 1, seed) + (HashUnit(ix + 1, iy + 1, seed) - HashUnit(ix, iy + 1, seed)) * sx;
    return top + (bottom - top) * sy;
}

// Fractal sum; each octave is rotated so the square lattice does not show as streaks.
double FractalNoise(double x, double y, int octaves, std::uint32_t seed) {
    double sum = 0, amplitude = 0.5, total = 0;
    for (int octave = 0; octave < octaves; ++octave) {
        sum += amplitude * ValueNoise(x, y, seed + octave);
        total += amplitude;
        double rotatedX = 1.6 * x - 1.2 * y, rotatedY = 1.2 * x + 1.6 * y;
        x = rotatedX + 3.1; y = rotatedY + 1.7;
        amplitude *= 0.5;
    }
    return sum / total;
}

// Ridged noise folds each octave so it has sharp crests: arêtes, gullies and couloirs.
double RidgedNoise(double x, double y, int octaves, std::uint32_t seed) {
    double sum = 0, amplitude = 0.5, weight = 1;
    for (int octave = 0; octave < octaves; ++octave) {
        double ridge = 1 - std::fabs(2 * ValueNoise(x, y, seed + octave) - 1);
        ridge = ridge * ridge * weight;
        weight = Clamp01(ridge * 1.6);  // finer detail mostly on the crests, like real erosion
        sum += amplitude * ridge;
        double rotatedX = 1.6 * x - 1.2 * y, rotatedY = 1.2 * x + 1.6 * y;
        x = rotatedX - 2.3; y = rotatedY + 4.9;
        amplitude *= 0.5;
    }
    return sum;
}

// ---- The scene's light: a sun low on the right, slightly behind the mountains. ----

const Vector3 SunDirection = Normalize({0.93, 0.13, 0.34});
const Vector3 SunColour = {1.00, 0.60, 0.34};
const Vector3 SkyAmbientColour = {0.26, 0.36, 0.62};

Vector3 SkyColour(Vector3 direction) {
    double elevation = std::max(direction.y, 0.0);
    double towardSun = std::max(Dot(direction, SunDirection), 0.0);
    Vector3 zenith = {0.06, 0.14, 0.42}, horizon = {0.55, 0.50, 0.62};
    Vector3 colour = Mix(horizon, zenith, SmoothStep(0.0, 0.55, elevation));
    // A warm band hugs the horizon and grows strongly toward the sun's side.
    double horizonWarmth = PowerInteger(1 - SmoothStep(0.0, 0.45, elevation), 3) * (0.2 + 1.4 * towardSun * towardSun);
    colour = colour + Vector3{1.00, 0.50, 0.22} * horizonWarmth;
    colour = colour + SunColour * (0.35 * PowerInteger(towardSun, 3) + 0.8 * PowerInteger(towardSun, 12));
    return colour;
}

// Thin high streaks of cirrus catch the sunset pink; they keep the sky from being a flat gradient.
Vector3 AddCirrus(Vector3 sky, Vector3 direction) {
    if (direction.y <= 0.02) return sky;
    double planeX = direction.x / direction.y, planeZ = direction.z / direction.y;  // project onto a high layer
    double streaks = FractalNoise(planeX * 0.9 + planeZ * 0.3, planeZ * 3.5, 6, 71);
    double density = SmoothStep(0.6, 0.8, streaks) * SmoothStep(0.04, 0.2, direction.y);
    Vector3 lit = Mix(Vector3{0.85, 0.45, 0.45}, Vector3{1.25, 0.72, 0.48}, Clamp01(direction.x + 0.3));
    return Mix(sky, lit, density * 0.4);
}

// ---- The mountains: a height field, ray-marched from a camera in the valley. ----

double PeakShape(double x, double z, double centreX, double centreZ, double radiusX, double radiusZ) {
    double dx = (x - centreX) / radiusX, dz = (z - centreZ) / radiusZ;
    double distance = std::sqrt(dx * dx + dz * dz);
    double t = std::max(0.0, 1 - distance);
    return t * std::sqrt(t);  // concave flanks: steep near the summit, easing toward the valley
}

double TerrainHeight(double x, double z, int octaves) {
    double peaks = 15.0 * PeakShape(x, z, -2, 30, 12, 10) + 10.0 * PeakShape(x, z, -17, 34, 10, 9) +
                   11.0 * PeakShape(x, z, 14, 36, 11, 9) + 9.0 * PeakShape(x, z, 27, 44, 10, 9);
    double ridgeLine = 6.0 * PeakShape(x, z, 0, 38, 45, 8);  // a saddle ridge joins the summits
    double backRange = 13.0 * PeakShape(x, z, -8, 62, 40, 12);
    double massif = std::max(peaks + ridgeLine, backRange);
    double relief = RidgedNoise(x * 0.13, z * 0.13, octaves, 11);
    return massif * (0.75 + 0.5 * relief) + 2.0 * relief - 1.5;
}

constexpr double HighestTerrain = 24.0;

// Marches until the ray dips below the surface, then bisects for a clean silhouette.
bool MarchTerrain(Vector3 origin, Vector3 direction, double& hitDistance) {
    double distance = 1, previous = 1;
    for (int step = 0; step < 400 && distance < 140; ++step) {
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
        distance += std::max(0.35 * clearance, 0.004 * distance);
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
    double snow = SmoothStep(0.50, 0.68, normal.y + 0.35 * (ragged - 0.5)) * SmoothStep(-0.5, 1.5, point.y);
    Vector3 rock = Vector3{0.16, 0.13, 0.11} * (0.7 + 0.6 * ragged);
    Vector3 albedo = Mix(rock, Vector3{0.93, 0.95, 1.0}, snow);
    double sunlight = std::max(Dot(normal, SunDirection), 0.0);
    if (sunlight > 0) sunlight *= SunVisibility(point + normal * 0.02);
    double skylight = 0.55 + 0.45 * normal.y;
    Vector3 lit = albedo * (SunColour * (2.6 * sunlight) + SkyAmbientColour * (0.75 * skylight));
    double haze = 1 - 1 / (1 + distance * 0.012);  // distant ridges fade toward the sky
    return Mix(lit, SkyColour(viewDirection), haze);
}

// ---- Screen-space layers in front: the cloud bank and the conifers. ----
// Screen coordinates: across in [0, Aspect], down in [0, 1] (0 is the top edge).

struct Layer {
    Vector3 colour;
    double opacity = 0;
};

double CloudDensity(double across, double down) {
    double topEdge = 0.55 + 0.03 * across + 0.08 * (FractalNoise(across * 2.0, 0.5, 3, 41) - 0.5);
    double bottomEdge = 0.77 + 0.04 * (FractalNoise(across * 3.0, 2.5, 3, 43) - 0.5);
    double puffs = 1 - std::fabs(2 * FractalNoise(across * 5, down * 9, 6, 47) - 1);  // rounded "cauliflower" heads
    return std::min((down - topEdge) * 9 + puffs * 0.9 - 0.5, (bottomEdge - down) * 18 + 0.1);
}

// How much cloud lies between this point and the sun (low, to the right): the tops of the
// billows facing it catch warm light, everything behind and below them falls into blue shade.
double CloudSunlight(double across, double down) {
    double accumulated = 0;
    for (int step = 1; step <= 10; ++step)
        accumulated += std::max(CloudDensity(across + 0.0075 * step, down - 0.003 * step), 0.0);
    return 1 / (1 + accumulated * 1.6);
}

Layer CloudBank(double across, double down) {
    double density = CloudDensity(across, down);
    if (density <= 0) return {};
    double sunlight = CloudSunlight(across, down);
    double underside = SmoothStep(0.66, 0.79, down);
    Vector3 sunlitTop = Mix(Vector3{1.00, 0.62, 0.52}, Vector3{1.40, 0.86, 0.56}, Clamp01(across / Aspect));
    Vector3 shadowed = Mix(Vector3{0.30, 0.31, 0.48}, Vector3{0.14, 0.15, 0.25}, underside);
    Vector3 colour = Mix(shadowed, sunlitTop, sunlight * (1 - underside));
    return {colour, SmoothStep(0, 0.3, density)};
}

// Half-width of a tree at a given fraction of its height: stacked tiers, each flaring out like a skirt.
double TreeHalfWidth(double fromTop, int tiers, std::uint32_t seed, double down) {
    double tierPosition = fromTop * tiers;
    double withinTier = tierPosition - std::floor(tierPosition);
    double taper = 0.12 + 0.88 * fromTop;
    double jagged = 0.8 + 0.4 * ValueNoise(down * 900, seed, seed);  // uneven branch tips
    return taper * (0.35 + 0.65 * withinTier) * jagged;
}

// A row of conifers: trees sit in buckets along the row; a pixel checks its own and nearby buckets.
bool InsideTreeRow(double across, double down, double baseLine, double spacing, double tallest, std::uint32_t seed) {
    int bucket = int(std::floor(across / spacing));
    for (int neighbour = bucket - 2; neighbour <= bucket + 2; ++neighbour) {
        double centre = (neighbour + HashUnit(neighbour, 0, seed)) * spacing;
        double edgeBoost = 1 + 0.9 * SmoothStep(0.35, 0.0, std::min(centre, Aspect - centre));  // frame the view
        double height = tallest * (0.45 + 0.55 * HashUnit(neighbour, 1, seed)) * edgeBoost;
        double base = baseLine + 0.02 * HashUnit(neighbour, 2, seed);
        double fromTop = (down - (base - height)) / height;
        if (fromTop < 0 || fromTop > 1.2) continue;
        int tiers = 5 + int(HashUnit(neighbour, 3, seed) * 4);
        double halfWidth = 0.24 * height * TreeHalfWidth(std::min(fromTop, 1.0), tiers, seed + neighbour, down);
        if (std::fabs(across - centre) < halfWidth) return true;
    }
    return false;
}

Layer Forest(double across, double down) {
    double groundFront = 0.94 + 0.03 * (FractalNoise(across * 4, 7.5, 3, 61) - 0.5);
    if (down > groundFront || InsideTreeRow(across, down, 0.95, 0.028, 0.25, 53))
        return {{0.010, 0.018, 0.020}, 1};
    double groundBack = 0.81 + 0.03 * (FractalNoise(across * 5, 3.5, 3, 62) - 0.5);
    if (down > groundBack || InsideTreeRow(across, down, 0.82, 0.016, 0.09, 57))
        return {{0.05, 0.06, 0.09}, 1};  // the far row is lighter: seen through valley haze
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
    double screenX = (across - 0.5 * Aspect) * 2 * TanHalfHeight, screenY = (0.5 - down) * 2 * TanHalfHeight;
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

// Film-like response: a gentle shoulder so the sunlit snow does not clip, then display gamma 2.
double ToDisplay(double linear) {
    const double exposure = 1.3, whitePoint = 2.5;  // extended Reinhard: whitePoint maps to 1
    double exposed = std::max(linear * exposure, 0.0);
    return std::sqrt(exposed * (1 + exposed / (whitePoint * whitePoint)) / (1 + exposed));
}

std::vector<std::uint8_t> RenderPixels() {
    std::vector<std::uint8_t> rgb(ImageWidth * ImageHeight * 3);
    const double sampleSize = 1.0 / (ImageHeight * Supersampling);
    for (int row = 0; row < ImageHeight; ++row) {
        for (int column = 0; column < ImageWidth; ++column) {
            Vector3 sum;
            for (int sy = 0; sy < Supersampling; ++sy)
                for (int sx = 0; sx < Supersampling; ++sx) {
                    double across = ((column * Supersampling + sx) + 0.5) * sampleSize;
                    double down = ((row * Supersampling + sy) + 0.5) * sampleSize;
                    Vector3 colour = RenderSample(across, down);
                    sum = sum + Vector3{ToDisplay(colour.x), ToDisplay(colour.y), ToDisplay(colour.z)};
                }
            sum = sum * (1.0 / (Supersampling * Supersampling));
            std::uint8_t* pixel = &rgb[(row * ImageWidth + column) * 3];
            pixel[0] = std::uint8_t(Clamp01(sum.x) * 255 + 0.5);
            pixel[1] = std::uint8_t(Clamp01(sum.y) * 255 + 0.5);
            pixel[2] = std::uint8_t(Clamp01(sum.z) * 255 + 0.5);
        }
    }
    return rgb;
}

void PutLittleEndian(std::vector<std::uint8_t>& bytes, std::uint32_t value, int byteCount) {
    for (int i = 0; i < byteCount; ++i) bytes.push_back(std::uint8_t(value >> (8 * i)));
}

// BITMAPFILEHEADER + BITMAPINFOHEADER + bottom-up BGR rows padded to a multiple of 4 bytes.
std::vector<std::uint8_t> EncodeBitmap(const std::vector<std::uint8_t>& rgb) {
    const int rowBytes = (ImageWidth * 3 + 3) / 4 * 4;
    const std::uint32_t pixelOffset = 14 + 40, fileSize = pixelOffset + rowBytes * ImageHeight;
    std::vector<std::uint8_t> bytes;
    bytes.push_back('B'); bytes.push_back('M');
    PutLittleEndian(bytes, fileSize, 4);
    PutLittleEndian(bytes, 0, 4);            // reserved
    PutLittleEndian(bytes, pixelOffset, 4);
    PutLittleEndian(bytes, 40, 4);           // biSize
    PutLittleEndian(bytes, ImageWidth, 4);
    PutLittleEndian(bytes, ImageHeight, 4);  // positive: rows stored bottom-up
    PutLittleEndian(bytes, 1, 2);            // planes
    PutLittleEndian(bytes, 24, 2);           // bits per pixel
    for (int field = 0; field < 6; ++field)  // compression, size image (0 is valid for BI_RGB),
        PutLittleEndian(bytes, 0, 4);        // pels per metre x/y, colours used, colours important
    for (int row = ImageHeight - 1; row >= 0; --row) {
        for (int column = 0; column < ImageWidth; ++column) {
            const std::uint8_t* pixel = &rgb[(row * ImageWidth + column) * 3];
            bytes.push_back(pixel[2]); bytes.push_back(pixel[1]); bytes.push_back(pixel[0]);
        }
        for (int pad = ImageWidth * 3; pad < rowBytes; ++pad) bytes.push_back(0);
    }
    return bytes;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s output.bmp\n", argv[0]);
        return 2;
    }
    std::vector<std::uint8_t> bytes = EncodeBitmap(RenderPixels());
    std::FILE* file = std::fopen(argv[1], "wb");
    if (!file || std::fwrite(bytes.data(), 1, bytes.size(), file) != bytes.size() || std::fclose(file) != 0) {
        std::fprintf(stderr, "cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
