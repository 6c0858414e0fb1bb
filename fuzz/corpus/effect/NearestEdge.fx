// An edge detector: a Sobel operator one picture pixel ("offset") wide, lit in the colour of the brighter
// side and brighter with "power".

float4x4 matProjection = {1,0,0,0, 0,1,0,0, 0,0,1,0, 0,0,0,1};
texture tex0 { filter = point; address = clamp; }
float power = 1;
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

    // The texel under a point `offset` steps away. Whole texels: a software rasteriser reads them for
    // a fifth of the cost of a filtered read, and at one texel per step there is nothing to filter.
    vec3 at(int i, int j) {
        ivec2 size = textureSize(tex0, 0);
        ivec2 texel = ivec2(floor((uv + vec2(i, j) * offset) * vec2(size)));
        return texelFetch(tex0, clamp(texel, ivec2(0), size - 1), 0).rgb;
    }

    void edges() {
        vec3 a = at(-1, -1), b = at(0, -1), c = at(1, -1);
        vec3 d = at(-1, 0), f = at(1, 0);
        vec3 g = at(-1, 1), h = at(0, 1), k = at(1, 1);
        vec3 gx = (c + 2.0 * f + k) - (a + 2.0 * d + g);
        vec3 gy = (g + 2.0 * h + k) - (a + 2.0 * b + c);
        // A full black-to-white step gives 1 in its strongest channel.
        vec3 magnitude = sqrt(gx * gx + gy * gy) * 0.25;
        // Steps below a few percent are grain and noise, not edges.
        float edge = max(max(magnitude.r, max(magnitude.g, magnitude.b)) - 0.04, 0.0);
        float light = 1.0 - exp(-2.5 * edge * max(power, 0.0));

        vec3 brightest = max(max(max(a, b), max(c, d)), max(max(f, g), max(h, k)));
        float peak = max(brightest.r, max(brightest.g, brightest.b));
        vec3 tint = mix(vec3(1.0), brightest / max(peak, 0.001), 0.6);
        outColor = vec4(light * tint, 1.0);
    }
}

technique Edges {
    pass 0 { vertex = vs; fragment = edges; }
}
