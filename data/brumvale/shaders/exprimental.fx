// An experiment kept loaded but never drawn with: a picture seen through cracked glass. Cracks run
// along the borders of a cellular pattern; "crackScale" sets how many cells cross the picture.

float4x4 matWorldViewProjection = {1,0,0,0, 0,1,0,0, 0,0,1,0, 0,0,0,1};
texture tex0 { filter = linear; address = clamp; }
float alpha = 1;
float crackScale = 6;

vertex {
    out vec2 uv;

    void vs() {
        gl_Position = matWorldViewProjection * vec4(inPosition.xyz, 1.0);
        uv = inTexCoord0.xy;
    }
}

fragment {
    in vec2 uv;

    vec2 cellPoint(vec2 cell) {
        return fract(sin(vec2(dot(cell, vec2(127.1, 311.7)), dot(cell, vec2(269.5, 183.3)))) * 43758.5453);
    }

    void ps() {
        vec2 p = uv * crackScale;
        vec2 base = floor(p);
        float nearest = 8.0, second = 8.0;
        for (int j = -1; j <= 1; ++j) {
            for (int i = -1; i <= 1; ++i) {
                vec2 cell = base + vec2(i, j);
                float d = length(cell + cellPoint(cell) - p);
                second = d < nearest ? nearest : min(second, d);
                nearest = min(nearest, d);
            }
        }
        float crack = 1.0 - smoothstep(0.0, 0.06, second - nearest);
        vec3 picture = texture(tex0, uv).rgb;
        outColor = vec4(mix(picture, vec3(1.0), crack * 0.8), alpha);
    }
}

technique Cracks {
    pass 0 { vertex = vs; fragment = ps; }
}
