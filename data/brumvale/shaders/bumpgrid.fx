// A picture on a grid, lit as embossed relief: the terrain (the 50 x 50 grid bent into hills, its
// normals rebuilt by the scene) and the googly scene's full-screen backdrop. The picture's brightness
// raises bumps on the surface; a raking light from the side and a light at the camera
// ("CameraPosition") shade the hills and the bumps, with a gold highlight.
//
// Grids run v from 0 on their lowest row, and a camera may look at one from behind or upside down: the
// picture is read so that it stands upright and unmirrored on screen, whichever way the grid is seen.

float4x4 matWorldViewProjection = {1,0,0,0, 0,1,0,0, 0,0,1,0, 0,0,0,1};
float4x4 matWorld = {1,0,0,0, 0,1,0,0, 0,0,1,0, 0,0,0,1};
float3 CameraPosition = {0, 0, -100};
texture tex0 { filter = linear; mipfilter = linear; address = mirror; }
// The layer's strength: 0 draws black.
float alpha = 1;
// Height of the bumps raised by the picture, in world units per unit of brightness.
float bumpHeight = 1.5;
// Height between the terrain's contour lines, in world units.
float contourSpacing = 4.0;

vertex {
    out vec2 uv;
    out vec3 worldPosition;
    out vec3 worldNormal;
    out float strength;

    // Where an object-space point lands on screen, or nothing when it is behind the camera.
    bool onScreen(vec3 p, out vec2 at) {
        vec4 c = matWorldViewProjection * vec4(p, 1.0);
        at = c.xy / max(c.w, 1e-6);
        return c.w > 1e-6;
    }

    void vs() {
        gl_Position = matWorldViewProjection * vec4(inPosition.xyz, 1.0);
        worldPosition = (matWorld * vec4(inPosition.xyz, 1.0)).xyz;
        worldNormal = (matWorld * vec4(inNormal, 0.0)).xyz;

        // Which way the grid's x and y axes run on screen, seen from its middle; the same for every
        // vertex of a draw.
        vec2 middle, alongX, alongY;
        bool seen = onScreen(vec3(0.0, 0.0, 1.0), middle) && onScreen(vec3(1.0, 0.0, 1.0), alongX) &&
                    onScreen(vec3(0.0, 1.0, 1.0), alongY);
        bool mirrored = seen && alongX.x < middle.x;
        bool upsideDown = seen && alongY.y < middle.y;
        uv.x = mirrored ? 1.0 - inTexCoord0.x : inTexCoord0.x;
        uv.y = upsideDown ? inTexCoord0.y : 1.0 - inTexCoord0.y;

        // Under an orthographic projection the grid is a screen layer, drawn at full strength. In
        // perspective it is terrain, whose blend adds c x (1 - c): at most half strength keeps that
        // growing with the light.
        mat4 m = matWorldViewProjection;
        bool orthographic = abs(m[0][3]) + abs(m[1][3]) + abs(m[2][3]) < 1e-6;
        strength = max(alpha, 0.0) * (orthographic ? 1.0 : 0.5);
    }
}

fragment {
    in vec2 uv;
    in vec3 worldPosition;
    in vec3 worldNormal;
    in float strength;

    // A screen layer (the pass's case under an orthographic projection) is seen head-on whatever the
    // scene's camera does, lit from the upper left; its white ground turns to the night colours, so the
    // picture beneath shows through the layer's blend there.
    void psScreen() {
        vec3 picture = texture(tex0, uv).rgb;
        float height = dot(picture, vec3(0.3, 0.55, 0.15)) * bumpHeight * 4.0;
        vec3 n = normalize(vec3(-dFdx(height), dFdy(height), 1.0));
        const vec3 upperLeft = vec3(-0.5, 0.5, 0.7) / sqrt(0.5 * 0.5 + 0.5 * 0.5 + 0.7 * 0.7);
        float light = 0.75 + 0.5 * dot(n, upperLeft);
        float white = smoothstep(0.82, 0.97, min(picture.r, min(picture.g, picture.b)));
        vec3 surface = mix(picture, vec3(0.16, 0.07, 0.26), white);
        outColor = vec4(clamp(surface * light, 0.0, 1.0) * strength, 1.0);
    }

    // Terrain, in perspective.
    void ps() {
        vec3 picture = texture(tex0, uv).rgb;
        vec3 toEye = normalize(CameraPosition - worldPosition);
        vec3 n = normalize(worldNormal);
        n = dot(n, toEye) < 0.0 ? -n : n;

        // Bumps from the picture's brightness: the surface gradient of the height over the screen
        // pixel's footprint tilts the normal.
        float height = dot(picture, vec3(0.3, 0.55, 0.15)) * bumpHeight;
        vec3 dpdx = dFdx(worldPosition), dpdy = dFdy(worldPosition);
        vec3 r1 = cross(dpdy, n), r2 = cross(n, dpdx);
        float det = dot(dpdx, r1);
        vec3 slope = sign(det) * (dFdx(height) * r1 + dFdy(height) * r2);
        n = normalize(abs(det) * n - slope);

        // The raking light grazes the surface from the side, so slopes facing it and facing away part.
        const vec3 sun = vec3(0.8, 0.35, -0.4) / sqrt(0.8 * 0.8 + 0.35 * 0.35 + 0.4 * 0.4);
        float raking = max(dot(n, sun), 0.0);
        float front = max(dot(n, toEye), 0.0);
        float h = max(dot(n, normalize(sun + toEye)), 0.0);
        float h3 = h * h * h, h6 = h3 * h3, h12 = h6 * h6;
        float highlight = h12 * h12;  // to the 24th power
        vec3 light = vec3(0.03, 0.02, 0.06) + 0.12 * front + vec3(1.0, 0.8, 0.6) * 1.1 * raking;
        // A magenta-violet ground under the picture, so hills show where the picture is black.
        vec3 surface = max(picture, vec3(0.45, 0.18, 0.50));
        vec3 colour = surface * light + vec3(1.0, 0.85, 0.55) * 0.35 * highlight;
        // Contour lines every few units of height, so that the hills read as hills head-on and
        // their rolling shows as the lines flow; drawn where the picture is dark, and faded where
        // they would crowd closer than a few pixels apart.
        float level = worldPosition.z / contourSpacing;
        float pitch = fwidth(level);
        float line = (1.0 - smoothstep(0.5 * pitch, 1.5 * pitch, abs(fract(level + 0.5) - 0.5))) *
                     (1.0 - smoothstep(0.12, 0.3, pitch));
        colour = mix(colour, vec3(1.0, 0.75, 0.45), line * (1.0 - dot(picture, vec3(0.33))));
        outColor = vec4(clamp(colour, 0.0, 1.0) * strength, 1.0);
    }
}

technique Relief {
    pass 0 { vertex = vs; fragment = psScreen when orthographic(matWorldViewProjection), ps; }
}
