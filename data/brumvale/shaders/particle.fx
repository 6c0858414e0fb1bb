// The glyph cloud: every particle is a quad turned to face the camera, showing one glyph of the atlas
// "tex0" in the colours of the lights near it, with a soft halo, fading into fog with distance.
//
// Per vertex: the particle's position (inPosition), the quad corner (+-0.5, +-0.5) in inTexCoord0.xy and
// the particle's attribute in inNormal: x the glyph's size in world units, y its brightness, z the
// glyph value (glyph floor(z) of the atlas).

float4x4 matViewProjection = {1,0,0,0, 0,1,0,0, 0,0,1,0, 0,0,0,1};
// Only the camera's right and up axes are read from it, to turn the quads.
float4x4 matView = {1,0,0,0, 0,1,0,0, 0,0,1,0, 0,0,0,1};
texture tex0 { filter = linear; mipfilter = linear; address = clamp; }
// The atlas layout: columns and rows of glyph cells, glyph n at column n % columns and row n / columns,
// the top row first.
float2 glyphCells = {8, 4};
// Each light hangs in a ball of coloured fog: a glyph FogEnd units from a light takes half its colour.
float FogEnd = 35;
// The flash: 0 at rest, rising on a hit; the glyphs grow and burn brighter with it.
float alpha = 0;
// How far the glyphs are turned in the screen's plane, each by its own angle (1: up to 40 degrees).
float const_rot = 1;
float3 CameraPosition = {0, 0, -200};
float3 Light1 = {-150, 5, 10};
float3 Light2 = {-50, 40, 0};
float3 Light3 = {50, 8, 30};
float3 Light4 = {100, 15, 15};
float3 Light5 = {150, 6, 3};
float3 Light6 = {0, 19, 8};
// The lights' colours, in the order of the lights: the heat of the palette (magenta, orange, hot pink,
// gold, amber) and one violet, so that the glyphs glow warm against the night.
float lightColours[18] = {0.88, 0.13, 0.48,  1.0, 0.48, 0.10,  1.0, 0.30, 0.55,
                          1.0, 0.91, 0.63,  0.55, 0.25, 0.95,  1.0, 0.62, 0.15};
// The colour of the fog where no light reaches: night violet.
float3 fogColour = {0.23, 0.08, 0.34};

vertex {
    out vec2 corner;
    // Where the glyph's cell lies in the atlas: the read point, and the box reads stay in.
    out vec2 atlasAt;
    flat out vec4 atlasBox;
    // The particle's colours, already mixed towards the fog by its visibility: the fog's share, the
    // glyph's core and its halo.
    flat out vec3 fogShare;
    flat out vec3 coreColour;
    flat out vec3 haloColour;
    flat out float haloStrength;
    flat out float strength;

    vec3 lightColour(int i) {
        return vec3(lightColours[3 * i], lightColours[3 * i + 1], lightColours[3 * i + 2]);
    }

    // How much of a light's colour reaches a point: 1 at the light, 1/2 at FogEnd, falling off beyond.
    float reach(vec3 light, vec3 p) {
        float d = length(p - light) / max(FogEnd, 1.0);
        return 1.0 / (1.0 + d * d);
    }

    void vs() {
        vec3 centre = inPosition.xyz;
        float size = inNormal.x;
        float value = inNormal.z;
        float flash = clamp(alpha, 0.0, 1.0);

        // A turn of the glyph's own, from the fraction of its value.
        float angle = const_rot * (fract(value * 7.31) - 0.5) * 1.4;
        vec2 c = inTexCoord0.xy;
        vec2 turned = vec2(c.x * cos(angle) - c.y * sin(angle), c.x * sin(angle) + c.y * cos(angle));
        vec3 right = vec3(matView[0][0], matView[1][0], matView[2][0]);
        vec3 up = vec3(matView[0][1], matView[1][1], matView[2][1]);
        // The quad is twice the glyph, to hold its halo; a flash makes it grow.
        float extent = 2.0 * size * (1.0 + 0.5 * flash);

        // The nearest lights give the hue (weighted by the square of their reach, so one light
        // dominates near it), all of them together the brightness.
        float w[6] = float[6](reach(Light1, centre), reach(Light2, centre), reach(Light3, centre),
                              reach(Light4, centre), reach(Light5, centre), reach(Light6, centre));
        vec3 hue = vec3(0.0);
        float weight = 0.0, total = 0.0;
        for (int i = 0; i < 6; ++i) {
            hue += w[i] * w[i] * lightColour(i);
            weight += w[i] * w[i];
            total += w[i];
        }
        vec3 tint = (hue / max(weight, 1e-6) * min(total, 1.5) + 0.2 * fogColour) * inNormal.y;

        // Fog: the cloud is centred on the origin; glyphs behind it sink into the fog, dimmer and
        // fainter, and glyphs about to touch the camera fade out before they fill the screen. The fog
        // only lends its hue to the far glyphs: they never turn into a film of its colour.
        vec3 forward = vec3(matView[0][2], matView[1][2], matView[2][2]);
        float depth = dot(centre - CameraPosition, forward);
        float middle = dot(-CameraPosition, forward);
        float fog = smoothstep(middle - 60.0, middle + 220.0, depth);
        float visibility = (1.0 - 0.8 * fog) * smoothstep(4.0, 30.0, depth);
        strength = visibility * clamp(0.7 + 0.6 * length(tint) + flash, 0.0, 1.0);

        // The light's colour at full brightness, burning towards pale gold at the core; the flash
        // whitens it.
        vec3 light = tint / max(max(tint.r, max(tint.g, tint.b)), 0.35);
        vec3 core = mix(mix(light, vec3(1.0, 0.91, 0.63), 0.35), vec3(1.0), 0.5 * flash);
        float near = 0.45 + 0.55 * visibility;
        fogShare = vec3(0.0);
        coreColour = mix(fogColour, core, near);
        haloColour = mix(fogColour, light, near) * near;
        haloStrength = 0.5 + 0.4 * flash;

        // Most of the cloud's cost is filling its quads, so each quad is cut down to the part where the
        // glyph or its halo changes a pixel: the halo's edge, where its opacity falls under half a step
        // of eight bits, and never less than the glyph. An invisible particle draws nothing.
        float reach = clamp(1.0 - inversesqrt(max(512.0 * haloStrength * strength, 1.0)), 0.0, 1.0);
        float kept = strength * 512.0 < 1.0 ? 0.0 : max(reach, 0.5);
        gl_Position = matViewProjection *
                      vec4(centre + (right * turned.x + up * turned.y) * (extent * kept), 1.0);
        corner = c * 2.0 * kept;

        // The glyph fills the middle of the quad, the top row of its cell at the top; reads stay inside
        // its cell, half a texel clear of the neighbours.
        vec2 grid = max(floor(glyphCells), vec2(1.0));
        float n = clamp(floor(value), 0.0, grid.x * grid.y - 1.0);
        float row = floor(n / grid.x);
        vec2 cellOrigin = vec2(n - row * grid.x, row);
        vec2 margin = min(0.5 * grid / vec2(max(textureSize(tex0, 0), ivec2(1))), vec2(0.5));
        atlasAt = (cellOrigin + vec2(corner.x + 0.5, 0.5 - corner.y)) / grid;
        atlasBox = vec4(cellOrigin + margin, cellOrigin + 1.0 - margin) / grid.xyxy;
    }
}

fragment {
    in vec2 corner;
    in vec2 atlasAt;
    flat in vec4 atlasBox;
    flat in vec3 fogShare;
    flat in vec3 coreColour;
    flat in vec3 haloColour;
    flat in float haloStrength;
    flat in float strength;

    // Per pixel only what varies across the quad: the glyph's read and the halo's fall-off.
    void ps() {
        float inside = step(max(abs(corner.x), abs(corner.y)), 0.5);
        float glyph = texture(tex0, clamp(atlasAt, atlasBox.xy, atlasBox.zw)).a * inside;
        float edge = max(1.0 - length(corner), 0.0);
        float halo = edge * edge * haloStrength;
        float coverage = clamp(glyph + halo, 0.0, 1.0);
        // The scene's last layer folds every colour c into c x (1 - c), at most 1/4, which keeps dim
        // colours and flattens bright ones towards grey. The cloud is drawn unfolded in advance: a
        // colour x comes out of the fold as x / 4, saturated.
        vec3 wanted = clamp(fogShare + (coreColour * glyph + haloColour * halo) / max(glyph + halo, 1e-3),
                            0.0, 1.0);
        outColor = vec4(0.5 - 0.5 * sqrt(1.0 - wanted), coverage * strength);
    }
}

technique Glyphs {
    pass 0 { vertex = vs; fragment = ps; }
}
