// Sharp and blurred pictures combined: "tex0" is the sharp one, "tex1" its blur, "radius" the strength
// (0 gives "tex0" unchanged). Pass 0 is a glow of the highlights, pass 1 a depth of field that keeps the
// centre sharp, pass 2 a wide glow laid over the sharp picture.

float4x4 matProjection = {1,0,0,0, 0,1,0,0, 0,0,1,0, 0,0,0,1};
// The sharp picture is read texel for texel (it has the target's size): a whole texel costs a software
// rasteriser a fifth of a filtered read. The blurred one is smaller and is stretched smoothly.
texture tex0 { filter = point; address = clamp; }
texture tex1 { filter = linear; address = clamp; }
float radius = 1;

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

    vec3 sharpAt(vec2 at) {
        ivec2 size = textureSize(tex0, 0);
        return texelFetch(tex0, clamp(ivec2(at * vec2(size)), ivec2(0), size - 1), 0).rgb;
    }

    // Adds light without passing white.
    vec3 screen(vec3 base, vec3 light) {
        return 1.0 - (1.0 - base) * (1.0 - clamp(light, 0.0, 1.0));
    }

    void glow() {
        vec3 sharp = sharpAt(uv);
        vec3 soft = texture(tex1, uv).rgb;
        // Only the bright parts of the blur glow, so mid tones keep their contrast.
        float brightness = dot(soft, vec3(0.299, 0.587, 0.114));
        vec3 light = soft * smoothstep(0.4, 1.0, brightness) * max(radius, 0.0) * 2.0;
        outColor = vec4(screen(sharp, light), 1.0);
    }

    void depthOfField() {
        vec3 sharp = sharpAt(uv);
        vec3 soft = texture(tex1, uv).rgb;
        // Distance from the centre of the 16:9 band: 0 there, 1 in the corners.
        float d = length((uv - 0.5) * vec2(1.7777778, 1.0)) / 1.0198039;
        float amount = clamp(max(radius, 0.0) * (0.15 + 1.6 * d * d), 0.0, 1.0);
        outColor = vec4(mix(sharp, soft, amount), 1.0);
    }

    // The wide glow also burns the dim lights of a dim picture up (most of all those at a quarter, the
    // most the particle scene's final fold leaves), while black stays black and bright parts only glow.
    // The burn stops growing at strength 1, so that strong outlines do not turn white.
    void wideGlow() {
        vec3 sharp = sharpAt(uv);
        vec3 soft = texture(tex1, uv).rgb;
        vec3 burn = 8.0 * sharp * sharp * (1.0 - sharp) * (1.0 - sharp);
        outColor = vec4(screen(sharp, soft * 0.5 * max(radius, 0.0) + burn * clamp(radius, 0.0, 1.0)), 1.0);
    }
}

technique Combine {
    pass 0 { vertex = vs; fragment = glow; }
    pass 1 { vertex = vs; fragment = depthOfField; }
    pass 2 { vertex = vs; fragment = wideGlow; }
}
