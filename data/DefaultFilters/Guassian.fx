// A Gaussian blur in one pass: "radius" is the standard deviation in picture pixels, "offset" the size
// of one such pixel in texture space. The pass also shrinks: drawn into a smaller target it averages
// every texel that falls under the target's pixel.

float4x4 matProjection = {1,0,0,0, 0,1,0,0, 0,0,1,0, 0,0,0,1};
// Linear for the spread taps of wide blurs; narrow blurs read whole texels with texelFetch.
texture tex0 { filter = linear; address = clamp; }
float radius = 1;
// One pixel of a 1280 x 720 band, until a pass on the screen sets the real one.
float2 offset = {0.00078125, 0.0013888889};

vertex {
    out vec2 uv;

    // Screen grids run v from 0 on their lowest row up to 1, while row 0 of every picture is its top.
    void vs() {
        gl_Position = matProjection * vec4(inPosition.xyz, 1.0);
        uv = vec2(inTexCoord0.x, 1.0 - inTexCoord0.y);
    }
}

fragment {
    in vec2 uv;

    // A software rasteriser runs both sides of every branch, pays about five texel reads for one
    // filtered read and runs loops of varying length slowly; so narrow blurs, the common case, read a
    // fixed set of whole texels, and only wide ones add a loop of filtered reads.

    // Deviation in texels past which the wide kernel takes over.
    const float Wide = 1.6;
    // Blocks a side of the wide kernel; past them the blocks spread apart.
    const float MaxBlocks = 7.0;

    float gauss(vec2 d, vec2 sigma) {
        return exp(-0.5 * dot(d / sigma, d / sigma));
    }

    // Every texel within two texels of the sample point, each with its exact Gaussian weight. The
    // sample point is on a texel when drawing at the picture's size, and halfway between two when
    // shrinking by 2 or 4: then the 4 x 4 texels around it count.
    vec3 narrow(ivec2 size, vec2 p, vec2 sigma, int rows) {
        vec2 base = floor(p + 0.25);
        ivec2 b = ivec2(base);
        float wx[5];
        for (int i = 0; i < 5; ++i) {
            float d = base.x + float(i - 2) - p.x;
            wx[i] = step(abs(d), 2.1) * exp(-0.5 * d * d / (sigma.x * sigma.x));
        }
        vec3 sum = vec3(0.0);
        float total = 0.0;
        // A loop over the rows, of no turns when the wide kernel takes over; each row unrolled.
        for (int j = 0; j < rows; ++j) {
            float dy = base.y + float(j - 2) - p.y;
            float wy = step(abs(dy), 2.1) * exp(-0.5 * dy * dy / (sigma.y * sigma.y));
            int y = clamp(b.y + j - 2, 0, size.y - 1);
            vec3 row = vec3(0.0);
            float rowTotal = 0.0;
            for (int i = 0; i < 5; ++i) {
                row += wx[i] * texelFetch(tex0, ivec2(clamp(b.x + i - 2, 0, size.x - 1), y), 0).rgb;
                rowTotal += wx[i];
            }
            sum += wy * row;
            total += wy * rowTotal;
        }
        return sum / max(total, 1e-30);
    }

    // Filtered reads at texel corners, each the mean of a 2 x 2 block, the blocks side by side out to
    // one and a half deviations and weighted by the Gaussian at their centres. `blocks` a side.
    vec3 wide(vec2 size, vec2 p, vec2 sigma, int blocks) {
        vec2 corner = floor(p + 0.25) + 0.5;
        vec2 spacing = max(vec2(2.0), 3.0 * sigma / MaxBlocks);
        vec2 first = corner - 0.5 * float(blocks - 1) * spacing;
        vec3 sum = vec3(0.0);
        float total = 0.0;
        // One flat loop, the block's column and row kept as floats: nested loops pay a spare turn
        // each, and integer division is slow on wide registers.
        vec2 index = vec2(0.0);
        float side = float(blocks);
        for (int t = 0; t < blocks * blocks; ++t) {
            vec2 at = first + index * spacing;
            index.x += 1.0;
            float wrap = step(side, index.x);
            index = vec2(index.x - wrap * side, index.y + wrap);
            float w = gauss(at - p, sigma);
            sum += w * texture(tex0, (at + 0.5) / size).rgb;
            total += w;
        }
        return sum / max(total, 1e-30);
    }

    void gaussian() {
        ivec2 size = textureSize(tex0, 0);
        vec2 sigma = max(max(radius, 0.0) * offset * vec2(size), vec2(0.25));
        vec2 p = uv * vec2(size) - 0.5;
        float s = max(sigma.x, sigma.y);
        int blocks = s > Wide ? int(min(ceil(1.5 * s), MaxBlocks)) : 0;
        // Both kernels run on a software rasteriser whatever the branch, so the one not wanted gets no
        // turns of its loop.
        vec3 spread = wide(vec2(size), p, sigma, blocks);
        vec3 close = narrow(size, p, sigma, blocks > 0 ? 0 : 5);
        vec3 colour = blocks > 0 ? spread : close;
        outColor = vec4(colour, 1.0);
    }
}

technique Blur {
    pass 0 { vertex = vs; fragment = gaussian; }
}
