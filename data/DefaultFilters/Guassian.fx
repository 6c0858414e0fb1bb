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

    // Tap m of one axis: the centre texel alone for m = 0, else the pair of texels 2|m| - 1 and 2|m| on
    // m's side, read by one linear tap placed between them by their weights. `s` is the deviation in steps.
    void pairTap(int m, float s, out float weight, out float position) {
        if (m == 0) {
            weight = 1.0;
            position = 0.0;
            return;
        }
        float a = float(2 * abs(m) - 1);
        float wa = exp(-0.5 * a * a / (s * s));
        float wb = exp(-0.5 * (a + 1.0) * (a + 1.0) / (s * s));
        weight = wa + wb;
        position = sign(float(m)) * (a + wb / max(weight, 1e-30));
    }

    // The weights reach three deviations out, texel by texel up to 12 texels a side; wider blurs space
    // the steps further apart. At most 13 x 13 taps.
    void gaussian() {
        vec2 size = vec2(textureSize(tex0, 0));
        vec2 sigma = max(radius, 0.0) * offset * size;
        vec2 reach = ceil(3.0 * sigma - 0.01);
        if (max(reach.x, reach.y) < 1.0) {
            outColor = vec4(texture(tex0, uv).rgb, 1.0);
            return;
        }
        vec2 spread = max(reach / 12.0, vec2(1.0));
        vec2 s = max(sigma / spread, vec2(1e-3));
        ivec2 pairs = ivec2(ceil(min(reach, vec2(12.0)) * 0.5));
        vec2 texel = spread / size;
        vec3 sum = vec3(0.0);
        float total = 0.0;
        for (int j = -pairs.y; j <= pairs.y; ++j) {
            float wy, py;
            pairTap(j, s.y, wy, py);
            for (int i = -pairs.x; i <= pairs.x; ++i) {
                float wx, px;
                pairTap(i, s.x, wx, px);
                sum += wx * wy * texture(tex0, uv + vec2(px, py) * texel).rgb;
                total += wx * wy;
            }
        }
        outColor = vec4(sum / total, 1.0);
    }
}

technique Blur {
    pass 0 { vertex = vs; fragment = gaussian; }
}
