// A Gaussian blur in one pass: "radius" is the standard deviation in picture pixels, "offset" the size
// of one such pixel in texture space.

float4x4 matProjection = {1,0,0,0, 0,1,0,0, 0,0,1,0, 0,0,0,1};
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

    // Taps reach three deviations out, on a disc. Up to six taps a side they lie at most a texel of the
    // source apart; wider blurs spread the same taps and linear filtering fills between them.
    void gaussian() {
        vec2 sigma = max(radius, 0.0) * offset;
        vec2 sigmaTexels = sigma * vec2(textureSize(tex0, 0));
        float reach = 3.0 * max(sigmaTexels.x, sigmaTexels.y);
        if (reach < 0.25) {
            outColor = vec4(texture(tex0, uv).rgb, 1.0);
            return;
        }
        int n = clamp(int(ceil(reach)), 1, 6);
        vec2 stepUv = 3.0 * sigma / float(n);
        float falloff = 4.5 / float(n * n);
        vec3 sum = vec3(0.0);
        float total = 0.0;
        for (int j = -n; j <= n; ++j) {
            for (int i = -n; i <= n; ++i) {
                int r2 = i * i + j * j;
                if (r2 > n * n) continue;
                float w = exp(-falloff * float(r2));
                sum += w * texture(tex0, uv + vec2(i, j) * stepUv).rgb;
                total += w;
            }
        }
        outColor = vec4(sum / total, 1.0);
    }
}

technique Blur {
    pass 0 { vertex = vs; fragment = gaussian; }
}
